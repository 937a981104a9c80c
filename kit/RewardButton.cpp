/*
 * Drives the look of the button from two states, no advertisement ready and already pressed, and
 * passes a press on to the owner's handler. ManualStart must come before the first ManualUpdate,
 * because it records the untinted colours that ManualUpdate later restores. The owner then steps
 * the button and sets or clears the pressed state.
 */
#include "kit/RewardButton.h"

#include <cmath>

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "kit/SoundManager.h"

namespace Tovik {

REFLECT_COMPONENT(RewardButton) {
    type.Field("soundName", &RewardButton::soundName)
        .Field("inactiveColorTint", &RewardButton::inactiveColorTint)
        .Field("baseImage", &RewardButton::baseImage)
        .Field("movieIcon", &RewardButton::movieIcon)
        .Field("loadingIcon", &RewardButton::loadingIcon)
        .Field("text", &RewardButton::text);
}

void RewardButton::ManualStart(std::function<void()> onDownHandler, bool free, const std::string& textOverride,
                               SoundManager* sounds) {
    onDown = std::move(onDownHandler);
    soundManager = sounds;
    _pressed = false;
    if (engine::Image* movie = movieIcon.get()) {
        if (free) movie->gameObject().SetActive(false);
        originalMovieIconColor = movie->color;
    }
    if (!textOverride.empty())
        if (engine::Text* label = text.get()) label->text = textOverride;
    if (engine::Image* base = baseImage.get()) originalBaseColor = base->color;
}

void RewardButton::ManualUpdate(bool rewardedReady, float deltaTime) {
    loading = !rewardedReady;
    engine::Image* base = baseImage.get();
    engine::Image* movie = movieIcon.get();
    engine::Image* spinner = loadingIcon.get();
    if (loading || _pressed) {
        if (base) base->color = inactiveColorTint;
        if (movie) movie->color = inactiveColorTint;
        if (spinner) {
            // The spinner shows while an advertisement is awaited, not after a press, although
            // both states are tinted.
            spinner->gameObject().SetActive(!_pressed);
            // The rotation builds on the last one, so a single non-finite step would spoil it for
            // good.
            if (!_pressed && std::isfinite(deltaTime)) {
                engine::Transform& t = spinner->transform();
                // One turn per second: a step of 1/60 s adds 6 degrees.
                t.SetLocalRotation(t.localRotation() * engine::Quaternion::AngleAxis(360 * deltaTime, engine::Vector3::forward));
            }
        }
    } else {
        if (base) base->color = originalBaseColor;
        if (movie) movie->color = originalMovieIconColor;
        if (spinner) spinner->gameObject().SetActive(false);
    }
}

void RewardButton::OnPointerDown(engine::PointerEventData&) {
    // The pressed flag is not set here, so until the owner sets it a further press calls the
    // handler again.
    if (_pressed || loading || !gameObject().activeInHierarchy()) return;
    if (!soundName.empty())
        if (SoundManager* sounds = soundManager.get()) sounds->PlaySe(soundName);
    if (onDown) onDown();
}

} // namespace Tovik
