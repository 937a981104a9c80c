/*
 * Does component-wise arithmetic, measuring and interpolation on four floats held by value. All
 * four components count equally in lengths, dot products and comparisons, so w is never treated
 * specially; only the conversion to Vector3 leaves it out. Length-based helpers build on
 * sqrMagnitude, comparing squares first and taking a root only when they must divide by the
 * length. Operations return new values, apart from Set, Normalize, the compound assignments and
 * writes through the mutable index operator.
 */
#pragma once
#include <cassert>
#include <cmath>
#include <ostream>

#include "engine/core/FloatText.h"
#include "engine/core/Mathf.h"
#include "engine/core/Vector3.h"

namespace engine {

/// Four floats: homogeneous points (w = 1), directions (w = 0), matrix rows and columns, shader values.
struct Vector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // Appends w as given and does not scale x, y and z by it.
    constexpr Vector4(const Vector3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}
    /// Drops w.
    explicit constexpr operator Vector3() const { return {x, y, z}; }

    static const Vector4 zero, one, positiveInfinity, negativeInfinity;

    // Returns a reference, so v[3] = 1 writes w. The range check exists only in builds with
    // asserts enabled; without them, an index other than 0, 1 or 2 selects w.
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    constexpr void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }
    // Includes w, so the homogeneous point (3, 4, 0, 1) gives 26, not 25. Convert to Vector3 first
    // when the spatial length is wanted.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit vector in the same direction; zero when the magnitude is below 1e-5.
    Vector4 normalized() const;
    void Normalize() { *this = normalized(); }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4& operator+=(const Vector4& b) { x += b.x; y += b.y; z += b.z; w += b.w; return *this; }
    constexpr Vector4& operator-=(const Vector4& b) { x -= b.x; y -= b.y; z -= b.z; w -= b.w; return *this; }
    constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    // Subtracting two points with w = 1 leaves w = 0, which makes the result a direction.
    friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend constexpr Vector4 operator*(const Vector4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend constexpr Vector4 operator*(float s, const Vector4& a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend constexpr Vector4 operator/(const Vector4& a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
    /// Exact comparison; use a tolerance in tests.
    friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }

    static constexpr float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    /// a at t = 0, b at t = 1; t is clamped to [0, 1].
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // A t outside [0, 1] extrapolates: from 2 to 6 with t = 1.5 gives 8.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    /// Moves current toward target by at most maxDistanceDelta without overshooting.
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        Vector4 d = target - current;
        float sqr = d.sqrMagnitude();
        // The zero test prevents a division by zero below. The sign test is needed because
        // squaring hides the sign: a step of -5 would otherwise pass as 25 and snap to the target,
        // whereas a negative step moves away from it.
        if (sqr == 0 || (maxDistanceDelta >= 0 && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
        // With d = (3, 4, 0, 0) and a step of 2, sqr is 25 and the offset is (1.2, 1.6, 0, 0).
        return current + d / std::sqrt(sqr) * maxDistanceDelta;
    }
    /// v shortened to maxLength if it is longer.
    static Vector4 ClampMagnitude(const Vector4& v, float maxLength) {
        float sqr = v.sqrMagnitude();
        // Comparing squares saves the root for short vectors, and a zero vector returns here
        // before the division.
        if (sqr <= maxLength * maxLength) return v;
        return v / std::sqrt(sqr) * maxLength;
    }
    /// Unsigned angle between the two in degrees, 0..180; 0 if either is zero.
    static float Angle(const Vector4& from, const Vector4& to) {
        float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        // Also covers nonzero vectors whose lengths multiply to less than 1e-15, where the
        // quotient would be unreliable.
        if (denominator < 1e-15f) return 0;
        // Rounding can push the quotient slightly past 1 for parallel vectors, and acos would then
        // return NaN, hence the clamp.
        return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
};

// Defined after the struct because a constexpr member of type Vector4 needs the complete type;
// inline allows the header in several translation units.
inline constexpr Vector4 Vector4::zero{0, 0, 0, 0};
inline constexpr Vector4 Vector4::one{1, 1, 1, 1};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

inline Vector4 Vector4::normalized() const {
    float m = magnitude();
    // (0, 0, 3, 4) has magnitude 5 and becomes (0, 0, 0.6, 0.8).
    return m > 1e-5f ? *this / m : Vector4{};
}

inline std::ostream& operator<<(std::ostream& os, const Vector4& v) {
    return os << '(' << FormatFloat(v.x) << ", " << FormatFloat(v.y) << ", " << FormatFloat(v.z) << ", "
              << FormatFloat(v.w) << ')';
}

} // namespace engine
