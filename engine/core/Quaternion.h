#pragma once
#include <cassert>
#include <ostream>

#include "engine/core/FloatText.h"
#include "engine/core/Mathf.h"
#include "engine/core/Vector3.h"

namespace engine {

/// A rotation. Angles are degrees. Euler angles follow the world's convention: z first, then x,
/// then y (Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward)),
/// and positive angles turn forward toward down about x, forward toward right about y and
/// right toward up about z.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    /// The identity rotation (a zero quaternion would silently flatten everything it rotates).
    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static const Quaternion identity;

    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }

    /// Rotation by b, then by a (a * b applied to v is a * (b * v)).
    friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    /// v rotated by the (unit) quaternion q.
    friend constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
        Vector3 u{q.x, q.y, q.z};
        Vector3 t = 2.0f * Vector3::Cross(u, v);
        return v + q.w * t + Vector3::Cross(u, t);
    }
    /// Exact comparison of the components; q and -q are the same rotation but compare unequal.
    friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// Angle in degrees (0..180) of the rotation that takes a to b.
    static float Angle(const Quaternion& a, const Quaternion& b);
    /// The inverse rotation; for a unit quaternion this is the conjugate.
    static constexpr Quaternion Inverse(const Quaternion& q) {
        float n = Dot(q, q);
        if (n == 0) return q;
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }
    /// q scaled to unit length; the identity for a (near) zero quaternion.
    static Quaternion Normalize(const Quaternion& q);
    Quaternion normalized() const { return Normalize(*this); }

    /// Rotation from Euler angles in degrees, applied z, then x, then y.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// Euler angles in degrees, each in [0, 360), such that Euler(eulerAngles()) is this rotation.
    /// x is read in [0, 90] or [270, 360); at x = 90 or 270 (gimbal lock) z is 0 and y takes the turn.
    Vector3 eulerAngles() const;

    /// Rotation by angleDegrees about axis (normalized here); the identity for a zero axis.
    static Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
    /// Angle in degrees (0..360) and unit axis of this rotation; axis (1, 0, 0) for the identity.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;
    /// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    /// A zero forward gives the identity; a forward parallel to up gives the shortest turn from +z.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    /// Shortest rotation that turns direction `from` into direction `to`; identity if either is zero.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    /// Spherical interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// Normalized linear interpolation along the shorter arc; faster than Slerp, t clamped to [0, 1].
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    /// Turns from toward to by at most maxDegreesDelta degrees without overshooting.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
};

inline constexpr Quaternion Quaternion::identity{0, 0, 0, 1};

inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << '(' << FormatFloat(q.x) << ", " << FormatFloat(q.y) << ", " << FormatFloat(q.z) << ", "
              << FormatFloat(q.w) << ')';
}

} // namespace engine
