#pragma once
#include <cmath>
#include <concepts>
#include <initializer_list>
#include <limits>

#include "engine/core/Time.h"

/// Scalar math on 32-bit floats. Angles are degrees unless a name says radians.
namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
/// The smallest positive float (a denormal), for "is it exactly zero" style checks.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

// Integer overloads are templates so that mixed calls such as Clamp(x, 0, 1) with a float x
// resolve to the float form instead of being ambiguous.

constexpr float Abs(float v) { return v < 0 ? -v : v; }
template <std::integral I> constexpr I Abs(I v) { return v < 0 ? -v : v; }

constexpr float Min(float a, float b) { return a < b ? a : b; }
constexpr float Max(float a, float b) { return a > b ? a : b; }
template <std::integral I> constexpr I Min(I a, I b) { return a < b ? a : b; }
template <std::integral I> constexpr I Max(I a, I b) { return a > b ? a : b; }

/// Smallest of the values; 0 for an empty list.
constexpr float Min(std::initializer_list<float> values) {
    if (values.size() == 0) return 0;
    float m = *values.begin();
    for (float v : values) m = v < m ? v : m;
    return m;
}
/// Largest of the values; 0 for an empty list.
constexpr float Max(std::initializer_list<float> values) {
    if (values.size() == 0) return 0;
    float m = *values.begin();
    for (float v : values) m = v > m ? v : m;
    return m;
}
template <std::integral I> constexpr I Min(std::initializer_list<I> values) {
    if (values.size() == 0) return 0;
    I m = *values.begin();
    for (I v : values) m = v < m ? v : m;
    return m;
}
template <std::integral I> constexpr I Max(std::initializer_list<I> values) {
    if (values.size() == 0) return 0;
    I m = *values.begin();
    for (I v : values) m = v > m ? v : m;
    return m;
}

constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
template <std::integral I> constexpr I Clamp(I value, I min, I max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

/// 1 for zero and positive values, -1 otherwise.
constexpr float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }

/// a at t = 0, b at t = 1; t is clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}
/// Moves current toward target by at most maxDelta without overshooting.
constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
/// Hermite interpolation between from and to; t is clamped to [0, 1].
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
/// Whether a and b are equal up to a relative tolerance of about 1e-6.
constexpr bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8);
}

inline float Sqrt(float f) { return std::sqrt(f); }
/// Trigonometry in radians.
inline float Sin(float radians) { return std::sin(radians); }
inline float Cos(float radians) { return std::cos(radians); }
inline float Tan(float radians) { return std::tan(radians); }
inline float Asin(float f) { return std::asin(f); }
inline float Acos(float f) { return std::acos(f); }
inline float Atan(float f) { return std::atan(f); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Pow(float f, float p) { return std::pow(f, p); }
inline float Exp(float power) { return std::exp(power); }
/// Natural logarithm.
inline float Log(float f) { return std::log(f); }
inline float Log(float f, float base) { return std::log(f) / std::log(base); }
inline float Log10(float f) { return std::log10(f); }
inline float Floor(float f) { return std::floor(f); }
inline float Ceil(float f) { return std::ceil(f); }

/// Rounds to the nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
/// Written out so that it does not depend on the process's floating-point rounding mode.
inline float Round(float f) {
    float lower = std::floor(f);
    float diff = f - lower;
    if (diff > 0.5f) return lower + 1.0f;
    if (diff < 0.5f) return lower;
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

namespace detail {
// float -> int without undefined behaviour: saturates out-of-range values, NaN gives 0.
inline int SaturatingToInt(float f) {
    if (!(f == f)) return 0;
    if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}
} // namespace detail

inline int FloorToInt(float f) { return detail::SaturatingToInt(std::floor(f)); }
inline int CeilToInt(float f) { return detail::SaturatingToInt(std::ceil(f)); }
/// Nearest integer, halves to even; saturates at the int range.
inline int RoundToInt(float f) { return detail::SaturatingToInt(Round(f)); }

/// Wraps t into [0, length).
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
/// Goes 0 -> length -> 0 as t grows, with period 2 * length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}
/// Shortest signed difference from current to target, in (-180, 180] degrees.
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
/// Lerp for angles in degrees that goes the short way round; t is clamped to [0, 1].
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}
/// MoveTowards for angles in degrees that goes the short way round.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

/// Critically damped spring toward target reaching it in about smoothTime seconds, never faster
/// than maxSpeed units per second. currentVelocity carries state between calls (units per second).
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed = Infinity, float deltaTime = Time::deltaTime) {
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Cheap, accurate approximation of exp(-x) for the x range a frame step produces.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the real target.
    if ((originalTarget - current) * (output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

} // namespace engine::Mathf
