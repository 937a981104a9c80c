#include "engine/core/Quaternion.h"

#include <cmath>

namespace engine {
namespace {

Quaternion Scaled(const Quaternion& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
Quaternion Negated(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

// Unit quaternion of a rotation about a unit axis.
Quaternion AboutUnitAxis(float radians, const Vector3& axis) {
    float s = std::sin(radians * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f)};
}

Vector3 AnyPerpendicular(const Vector3& v) {
    Vector3 p = Vector3::Cross(v, Vector3::right);
    if (p.sqrMagnitude() < 1e-6f) p = Vector3::Cross(v, Vector3::up);
    return p.normalized();
}

// Quaternion of the rotation matrix whose columns are the orthonormal axes x, y, z.
Quaternion FromBasis(const Vector3& x, const Vector3& y, const Vector3& z) {
    float m00 = x.x, m10 = x.y, m20 = x.z;
    float m01 = y.x, m11 = y.y, m21 = y.z;
    float m02 = z.x, m12 = z.y, m22 = z.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Divide by the largest of the four candidate components to stay accurate.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

// Degrees wrapped into [0, 360).
float WrapDegrees(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // -1e-6 + 360 rounds to 360 in float.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

} // namespace

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // Relative rotation; atan2 is exact for tiny angles where acos of the dot product is not,
    // and it is independent of the inputs' lengths.
    Quaternion r = Quaternion{-a.x, -a.y, -a.z, a.w} * b;
    float sinHalf = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(sinHalf, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float length = std::sqrt(Dot(q, q));
    if (length < 1e-6f) return identity;
    return Scaled(q, 1.0f / length);
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    Quaternion qx = AboutUnitAxis(xDegrees * Mathf::Deg2Rad, Vector3::right);
    Quaternion qy = AboutUnitAxis(yDegrees * Mathf::Deg2Rad, Vector3::up);
    Quaternion qz = AboutUnitAxis(zDegrees * Mathf::Deg2Rad, Vector3::forward);
    return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Elements of the rotation matrix M = Ry * Rx * Rz that the decomposition needs.
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // M's third column is (sin y cos x, -sin x, cos y cos x).
    float sinX = -m12;
    float cosX = std::sqrt(m02 * m02 + m22 * m22);
    float ax = std::atan2(sinX, cosX);
    float ay;
    float az;
    if (cosX > 1e-5f) {
        ay = std::atan2(m02, m22);
        // z from Rz = (Ry Rx)^T M, which stays well conditioned as x approaches +-90 degrees,
        // unlike reading it from M's second row.
        float sx = std::sin(ax), cx = std::cos(ax);
        float sy = std::sin(ay), cy = std::cos(ay);
        float cosZ = cy * m00 - sy * m20;
        float sinZ = sy * sx * m00 + cx * m10 + cy * sx * m20;
        az = std::atan2(sinZ, cosZ);
    } else {
        // Gimbal lock: only y - z (x = 90) or y + z (x = -90) is defined. Put it all in y;
        // M's first column is then (cos y, 0, -sin y) either way.
        ay = std::atan2(-m20, m00);
        az = 0;
    }
    return {WrapDegrees(ax * Mathf::Rad2Deg), WrapDegrees(ay * Mathf::Rad2Deg), WrapDegrees(az * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, const Vector3& axis) {
    float length = axis.magnitude();
    if (length < 1e-9f) return identity;
    return AboutUnitAxis(angleDegrees * Mathf::Deg2Rad, axis / length);
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    Quaternion q = normalized();
    Vector3 v{q.x, q.y, q.z};
    float sinHalf = v.magnitude();
    angleDegrees = 2.0f * std::atan2(sinHalf, q.w) * Mathf::Rad2Deg;
    axis = sinHalf > 1e-7f ? v / sinHalf : Vector3::right;
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    float length = forward.magnitude();
    if (length < 1e-9f) return identity;
    Vector3 z = forward / length;
    Vector3 x = Vector3::Cross(up, z);
    float xLength = x.magnitude();
    if (xLength < 1e-6f) return FromToRotation(Vector3::forward, z);
    x /= xLength;
    Vector3 y = Vector3::Cross(z, x);
    return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    float fromLength = from.magnitude();
    float toLength = to.magnitude();
    if (fromLength < 1e-9f || toLength < 1e-9f) return identity;
    Vector3 f = from / fromLength;
    Vector3 t = to / toLength;
    // Rounding leaves the cross product a little off perpendicular to f; near opposite
    // directions that tilt would turn f well away from t, so take it out.
    Vector3 c = Vector3::Cross(f, t);
    c -= f * Vector3::Dot(c, f);
    // (cross, 1 + dot) is proportional to (sin(a/2) axis, cos(a/2)). 1 + dot is computed as
    // |f + t|^2 / 2, which keeps its precision when the directions are nearly opposite.
    float w = 0.5f * (f + t).sqrMagnitude();
    float lengthSquared = c.sqrMagnitude() + w * w;
    if (lengthSquared < 1e-12f) {
        // Opposite directions: every axis perpendicular to them is a shortest turn; pick one.
        Vector3 axis = AnyPerpendicular(f);
        return {axis.x, axis.y, axis.z, 0};
    }
    float inv = 1.0f / std::sqrt(lengthSquared);
    return {c.x * inv, c.y * inv, c.z * inv, w * inv};
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion to = b;
    float d = Dot(a, b);
    if (d < 0) {
        to = Negated(b);
        d = -d;
    }
    float wa;
    float wb;
    if (d > 0.9995f) {
        // sin(theta) is too small to divide by; the arc is straight to float precision.
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(d);
        float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Normalize({a.x * wa + to.x * wb, a.y * wa + to.y * wb, a.z * wa + to.z * wb, a.w * wa + to.w * wb});
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float wb = Dot(a, b) < 0 ? -t : t;
    float wa = 1.0f - t;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0 || maxDegreesDelta >= angle) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

} // namespace engine
