/*
 * Plays a word as pop, hold and fade. Update computes the whole pose from the time since Show, so
 * calling Show again restarts the animation at any point.
 */
#include "ui/UiPraise.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(UiPraise) {
    type.Field("text", &UiPraise::text)
        .Field("popDuration", &UiPraise::popDuration)
        .Field("holdDuration", &UiPraise::holdDuration)
        .Field("fadeDuration", &UiPraise::fadeDuration);
}

namespace {
// Overshoots to about 1.1 before settling at 1.
float OutBack(float t) {
    // Taking c3 as c1 + 1 makes the curve start at 0: for t 0, u is -1 and 1 - c3 + c1 is 0.
    const float c1 = 1.70158f, c3 = c1 + 1;
    float u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}
} // namespace

void UiPraise::Show(const std::string& word) {
    if (text) text->text = word;
    _showing = true;
    _start = engine::Time::unscaledTime;
    gameObject().SetActive(true);
    // Applies the first pose now, replacing the scale and alpha left by the last run.
    Update();
}

void UiPraise::Update() {
    if (!_showing) return;
    float t = float(engine::Time::unscaledTime - _start);
    float scale = popDuration > 0 ? OutBack(std::clamp(t / popDuration, 0.0f, 1.0f)) : 1;
    float fadeStart = popDuration + holdDuration;
    // With the default durations the fade runs from 0.22 + 1.1 = 1.32 s to 1.67 s; a fadeDuration
    // of 0 jumps straight to 1 instead of dividing by zero.
    float fade = fadeDuration > 0 ? std::clamp((t - fadeStart) / fadeDuration, 0.0f, 1.0f) : float(t >= fadeStart);
    // A little swing that dies out while it holds.
    float wobble = 6 * std::sin(t * 18) * std::exp(-t * 4);
    transform().SetLocalScale(engine::Vector3::one * (scale * (1 + 0.15f * fade)));
    transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, wobble));
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->alpha = 1 - fade;
    if (fade >= 1) {
        _showing = false;
        gameObject().SetActive(false);
    }
}
