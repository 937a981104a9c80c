/*
 * Computes easing curves from the time fraction of a pass. Most families are written once in their
 * out form, the fast start that settles at 1, and the in and in-out forms are derived by mirroring
 * and joining it. Some curves use a direct formula instead. Evaluate picks the curve and keeps no
 * state between calls.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

namespace {

constexpr float kHalfPi = Mathf::PI * 0.5f;

// Four arcs of one parabola, each shifted to touch 1 where it meets the next. The first reaches 1
// at t = 1 / 2.75, as 7.5625 / 2.75² = 1. The second is centred on 1.5 / 2.75 with its low point
// at 0.75, and its edges, 0.5 / 2.75 away, add 0.25 to reach 1 again.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t, float amplitude, float period) {
    if (t <= 0) return 0;
    // The decay is still 2^-10, about 0.001, at t = 1, so the end value is returned outright.
    if (t >= 1) return 1;
    if (period <= 0) period = 0.3f;
    // asin needs an argument of at most 1, so smaller amplitudes are raised to 1.
    float a = amplitude < 1 ? 1 : amplitude;
    // The phase shift makes the wave start at 0: at t = 0 the sine is -1 / a, giving a * (-1 / a)
    // + 1 = 0. With a = 1, s is a quarter period.
    float s = period / (2 * Mathf::PI) * std::asin(1 / a);
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * Mathf::PI) / period) + 1;
}

// The in and in-out forms of a curve, built from its out form.
template <class Out>
float InFrom(Out out, float t) { return 1 - out(1 - t); }
// Each half runs the curve at double speed and half height. For OutQuad, t = 0.25 gives 0.5 * (1 -
// 0.75) = 0.125 and t = 0.75 gives 0.875.
template <class Out>
float InOutFrom(Out out, float t) {
    return t < 0.5f ? 0.5f * InFrom(out, 2 * t) : 0.5f + 0.5f * out(2 * t - 1);
}

float Power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

} // namespace

float EaseFunctions::Evaluate(Ease ease, float t, float overshoot, float period) {
    auto outPow = [](int n) { return [n](float x) { return 1 - Power(1 - x, n); }; };
    auto outSine = [](float x) { return std::sin(x * kHalfPi); };
    auto outExpo = [](float x) { return x >= 1 ? 1.0f : 1 - std::pow(2.0f, -10 * x); };
    // The max keeps the square root real when x falls outside 0..1.
    auto outCirc = [](float x) { return std::sqrt(std::max(0.0f, 1 - (x - 1) * (x - 1))); };
    auto outBack = [overshoot](float x) {
        float b = x - 1;
        // Starts at 0 and ends at 1 for any overshoot. With the default, x = 0.5 gives 0.25 *
        // (-0.5 * 2.70158 + 1.70158) + 1, about 1.088.
        return b * b * ((overshoot + 1) * b + overshoot) + 1;
    };
    auto outElastic = [overshoot, period](float x) { return OutElastic(x, overshoot, period); };
    switch (ease) {
    case Ease::Unset:
    case Ease::OutQuad: return outPow(2)(t);
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine: return outSine(t);
    case Ease::InOutSine: return -0.5f * (std::cos(Mathf::PI * t) - 1);
    case Ease::InQuad: return t * t;
    case Ease::InOutQuad: return InOutFrom(outPow(2), t);
    case Ease::InCubic: return Power(t, 3);
    case Ease::OutCubic: return outPow(3)(t);
    case Ease::InOutCubic: return InOutFrom(outPow(3), t);
    case Ease::InQuart: return Power(t, 4);
    case Ease::OutQuart: return outPow(4)(t);
    case Ease::InOutQuart: return InOutFrom(outPow(4), t);
    case Ease::InQuint: return Power(t, 5);
    case Ease::OutQuint: return outPow(5)(t);
    case Ease::InOutQuint: return InOutFrom(outPow(5), t);
    // The power alone would give about 0.001 at t = 0.
    case Ease::InExpo: return t <= 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo: return outExpo(t);
    case Ease::InOutExpo: return t <= 0 ? 0.0f : t >= 1 ? 1.0f : InOutFrom(outExpo, t);
    case Ease::InCirc: return InFrom(outCirc, t);
    case Ease::OutCirc: return outCirc(t);
    case Ease::InOutCirc: return InOutFrom(outCirc, t);
    case Ease::InElastic: return InFrom(outElastic, t);
    case Ease::OutElastic: return outElastic(t);
    case Ease::InOutElastic: return InOutFrom(outElastic, t);
    case Ease::InBack: return InFrom(outBack, t);
    case Ease::OutBack: return outBack(t);
    case Ease::InOutBack: return InOutFrom(outBack, t);
    case Ease::InBounce: return InFrom(OutBounce, t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return InOutFrom(OutBounce, t);
    case Ease::Count: break;
    }
    return t;
}

} // namespace engine
