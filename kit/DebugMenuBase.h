#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace Tovik {
namespace HyperCasual {
class SystemService;
}
class KitButton;

/// The hidden debug menu, made from the service's debug-menu template the first time the tap
/// code is entered: versions, render resolution, the A/B groups, the frame-time overlay switch,
/// the mediation debugger and a button that clears the running level. Shown and hidden, never
/// destroyed.
class DebugMenuBase : public engine::Component {
public:
    /// Shown and hidden with the menu.
    engine::Ref<engine::GameObject> visibleRoot;
    engine::Ref<engine::Text> versionsText;
    engine::Ref<engine::Text> resolutionText;
    engine::Ref<engine::Text> testGroupText;
    /// The frame-time overlay switch: a button that flips it, with its state as the label.
    engine::Ref<KitButton> fpsToggle;
    engine::Ref<engine::Text> fpsToggleLabel;
    engine::Ref<KitButton> mediationDebuggerButton;
    engine::Ref<KitButton> closeButton;
    engine::Ref<KitButton> nextButton;
    HyperCasual::SystemService* systemService = nullptr;

    /// Wires the menu to `service` and hides it.
    virtual void ManualStart(HyperCasual::SystemService* service);
    virtual void Show();
    virtual void Hide();
    virtual void UpdateResolutionText();
    void Update() override;

    /// The overlay switch's state.
    bool fpsOn() const { return _fpsOn; }
    /// Sets the switch; `notify` runs its change action (the overlay).
    void SetFpsToggle(bool on, bool notify);

private:
    bool _fpsOn = false;
};

} // namespace Tovik
