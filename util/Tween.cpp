/*
 * Runs eased animations as coroutines and computes blends that do not depend on the frame rate.
 * The public Co... functions choose a curve and a clock and hand them to CoEase, which advances
 * the time, calls back and yields. The Fixed... functions are separate from that: FixedRatio
 * converts a ratio per 60 fps frame to the actual frame time, and the others blend by the result.
 */
#include "util/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"

using engine::Quaternion;
using engine::Routine;
using engine::Vector3;

namespace {

using engine::Ease;
using engine::EaseFunctions;

float Pow4(float x) { return x * x * x * x; }

float Linear(float t) { return t; }
float InCubic(float t) { return EaseFunctions::Evaluate(Ease::InCubic, t); }
float OutCubic(float t) { return EaseFunctions::Evaluate(Ease::OutCubic, t); }
float InQuart(float t) { return EaseFunctions::Evaluate(Ease::InQuart, t); }
float OutQuart(float t) { return EaseFunctions::Evaluate(Ease::OutQuart, t); }
float InQuint(float t) { return EaseFunctions::Evaluate(Ease::InQuint, t); }
float OutQuint(float t) { return EaseFunctions::Evaluate(Ease::OutQuint, t); }
// Fourth powers on both halves: the curve the screens were tuned with, unlike the engine's
// in-out quint.
float InOutQuint(float t) { return t < 0.5f ? 8 * Pow4(t) : 1 - 0.5f * Pow4(2 - 2 * t); }
float OutBack(float t) { return EaseFunctions::Evaluate(Ease::OutBack, t); }

} // namespace

// The callback is taken by value so that the coroutine's own frame holds it across yields; a
// reference could dangle once the caller has returned.
Routine Tween::CoEase(float duration, Callback onUpdate, bool realTime, Ease ease) {
    float time = 0;
    if (duration <= 0) {
        // The loop below would not run at all for such a duration, so without this call the end
        // state would never be applied.
        if (onUpdate) onUpdate(1);
        co_return;
    }
    while (time < duration) {
        time += realTime ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
        // With a duration of 1 and frames of 0.4, time reaches 0.4, 0.8 and 1.2, and the callback
        // gets ease(0.4), ease(0.8) and, through the min, ease(1).
        if (onUpdate) onUpdate(ease(std::min(time / duration, 1.0f)));
        co_yield nullptr;
    }
}

// These functions are not coroutines themselves: each returns CoEase's routine directly, with the
// callback moved into it.
Routine Tween::CoLerp(float duration, Callback onUpdate, bool realTime) { return CoEase(duration, std::move(onUpdate), realTime, Linear); }
Routine Tween::CoInCubic(float duration, Callback onUpdate) { return CoEase(duration, std::move(onUpdate), false, InCubic); }
Routine Tween::CoOutCubic(float duration, Callback onUpdate) { return CoEase(duration, std::move(onUpdate), false, OutCubic); }
Routine Tween::CoInQuart(float duration, Callback onUpdate) { return CoEase(duration, std::move(onUpdate), false, InQuart); }
Routine Tween::CoOutQuart(float duration, Callback onUpdate) { return CoEase(duration, std::move(onUpdate), false, OutQuart); }
Routine Tween::CoInQuint(float duration, Callback onUpdate) { return CoEase(duration, std::move(onUpdate), false, InQuint); }
Routine Tween::CoOutQuint(float duration, Callback onUpdate) { return CoEase(duration, std::move(onUpdate), false, OutQuint); }
Routine Tween::CoInOutQuint(float duration, Callback onUpdate) { return CoEase(duration, std::move(onUpdate), false, InOutQuint); }
Routine Tween::CoOutBack(float duration, Callback onUpdate, bool realTime) { return CoEase(duration, std::move(onUpdate), realTime, OutBack); }

float Tween::FixedRatio(float ratio, float deltaTime) {
    if (deltaTime < 0) deltaTime = engine::Time::deltaTime;
    // One 60 fps frame leaves 1 − ratio of the distance, and the power compounds that over the
    // frames elapsed. A ratio of 0.5 over 1/30 s counts as two frames: 1 − 0.5² = 0.75.
    return 1 - std::pow(1 - ratio, deltaTime * 60);
}

float Tween::FixedLerp(float from, float to, float ratio, float deltaTime) {
    float r = engine::Mathf::Clamp01(FixedRatio(ratio, deltaTime));
    return from + (to - from) * r;
}

Vector3 Tween::FixedLerp(Vector3 from, Vector3 to, float ratio, float deltaTime) {
    float r = engine::Mathf::Clamp01(FixedRatio(ratio, deltaTime));
    return from + (to - from) * r;
}

Quaternion Tween::FixedLerp(Quaternion from, Quaternion to, float ratio, float deltaTime) {
    return Quaternion::Lerp(from, to, FixedRatio(ratio, deltaTime));
}

Quaternion Tween::FixedSlerp(Quaternion from, Quaternion to, float ratio, float deltaTime) {
    return Quaternion::Slerp(from, to, FixedRatio(ratio, deltaTime));
}
