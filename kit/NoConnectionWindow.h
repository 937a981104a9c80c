#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Text;
class Transform;
} // namespace engine

namespace Tovik {

/// The kit's no-connection window ("Tovik/Prefabs/NoConnectionWindow"): it opens between levels
/// once the device has been offline longer than the tolerance, pulses its icon, and closes by
/// itself when the connection is back.
class NoConnectionWindow : public engine::Component {
public:
    engine::Ref<engine::Image> blackScreen;
    engine::Ref<engine::Image> icon;
    /// The window frame, scaled open and shut.
    engine::Ref<engine::Transform> frameTransform;
    engine::Ref<engine::Text> text;
    float animGoal = 0;     ///< 0 shut .. 1 open
    float animCurrent = 0;  ///< 0 .. 1
    /// Seconds offline so far.
    float disconnection = 0;
    /// Seconds offline after which TryShow shows the window.
    float torrelanceSeconds = 0;

    void Awake() override;
    /// Steps the window by `deltaTime` seconds.
    void ManualUpdate(float deltaTime);
    /// Shows the window when the device has been offline longer than the tolerance.
    bool TryShow();
    void Show();
    void Hide();
    /// The frame is active.
    bool Visible() const;
    /// TryShow, then waits while the window is visible.
    engine::Routine CoTryShow();

private:
    void ApplyLook();
};

} // namespace Tovik
