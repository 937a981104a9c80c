#pragma once
#include <functional>
#include <string>

#include "engine/canvas/EventHandlers.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace Tovik {

class SoundManager;

/// The button that offers a rewarded advertisement. While no advertisement is ready it is tinted
/// and spins a loading icon; a press then does nothing. The owner steps it every frame and sets
/// `Pressed` once it has acted on a press (the button never sets it itself).
class RewardButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    std::string soundName;                       ///< effect played on a press; empty for none
    engine::Color inactiveColorTint{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::Image> baseImage;
    engine::Ref<engine::Image> movieIcon;
    engine::Ref<engine::Image> loadingIcon;
    engine::Ref<engine::Text> text;

    bool loading = false;                        ///< run-time: no advertisement ready
    std::function<void()> onDown;
    engine::Color originalMovieIconColor, originalBaseColor;
    engine::Ref<SoundManager> soundManager;

    bool Pressed() const { return _pressed; }
    void SetPressed(bool pressed) { _pressed = pressed; }

    /// Stores the press handler and sound manager; `free` hides the movie icon; a non-empty
    /// `textOverride` replaces the label; remembers the current colours.
    void ManualStart(std::function<void()> onDown, bool free, const std::string& textOverride, SoundManager* soundManager);
    /// Applies the ready or loading look for this frame.
    void ManualUpdate(bool rewardedReady, float deltaTime);
    /// Clears `Pressed`.
    void Reset() { _pressed = false; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override {}

private:
    bool _pressed = false;
};

} // namespace Tovik
