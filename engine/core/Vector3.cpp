#include "engine/core/Vector3.h"

namespace engine {
namespace {

// A unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
    Vector3 p = Vector3::Cross(v, Vector3::right);
    if (p.sqrMagnitude() < 1e-6f) p = Vector3::Cross(v, Vector3::up);
    return p.normalized();
}

// Turns the unit vector `from` by `radians` in the plane it spans with the unit vector `to`.
// When the two are opposite the plane is undefined and any perpendicular plane is used.
Vector3 TurnToward(const Vector3& from, const Vector3& to, float radians) {
    // Rounding tilts the cross product off perpendicular to `from`; near opposite directions
    // that tilt is large relative to its length, so take it out before using it as the axis.
    Vector3 c = Vector3::Cross(from, to);
    c -= from * Vector3::Dot(c, from);
    float length = c.magnitude();
    Vector3 axis;
    if (length > 1e-7f) {
        axis = c / length;
    } else if (Vector3::Dot(from, to) > 0) {
        return from;
    } else {
        axis = AnyPerpendicular(from);
    }
    Vector3 side = Vector3::Cross(axis, from);
    return from * std::cos(radians) + side * std::sin(radians);
}

float AngleRadians(const Vector3& a, const Vector3& b) {
    return std::atan2(Vector3::Cross(a, b).magnitude(), Vector3::Dot(a, b));
}

} // namespace

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float lengthA = a.magnitude();
    float lengthB = b.magnitude();
    if (lengthA < 1e-6f || lengthB < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 dirA = a / lengthA;
    Vector3 dirB = b / lengthB;
    float length = lengthA + (lengthB - lengthA) * t;
    return TurnToward(dirA, dirB, AngleRadians(dirA, dirB) * t) * length;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float lengthA = current.magnitude();
    float lengthB = target.magnitude();
    if (lengthA < 1e-6f || lengthB < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 dirA = current / lengthA;
    Vector3 dirB = target / lengthB;
    float length = Mathf::MoveTowards(lengthA, lengthB, maxMagnitudeDelta);
    float angle = AngleRadians(dirA, dirB);
    if (angle <= maxRadiansDelta) return dirB * length;
    return TurnToward(dirA, dirB, maxRadiansDelta) * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 clampedTarget = current - change;
    Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;
    // Never overshoot the real target.
    if (Dot(target - current, output - target) > 0) {
        output = target;
        currentVelocity = zero;
    }
    return output;
}

} // namespace engine
