#pragma once
#include <cmath>
#include <ostream>

#include "engine/core/FloatText.h"
#include "engine/core/Ray.h"
#include "engine/core/Vector3.h"

namespace engine {

/// An infinite plane: the points p with Dot(normal, p) + distance == 0. normal is unit length
/// and points to the plane's positive side.
struct Plane {
    Vector3 normal = Vector3::up;
    float distance = 0;

    constexpr Plane() = default;
    /// The plane through `point` facing `inNormal` (normalized here).
    Plane(const Vector3& inNormal, const Vector3& point)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, point)) {}
    /// Dot(normal, p) + distance == 0 with normal = inNormal normalized; distance is taken as given.
    Plane(const Vector3& inNormal, float distance) : normal(inNormal.normalized()), distance(distance) {}
    /// The plane through three points, normal = normalized Cross(b - a, c - a).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c)
        : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

    /// Signed distance in world units, positive on the normal's side.
    constexpr float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal, point) + distance; }
    /// Whether the point is strictly on the normal's side.
    constexpr bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0; }
    constexpr bool SameSide(const Vector3& a, const Vector3& b) const { return GetSide(a) == GetSide(b); }
    constexpr Vector3 ClosestPointOnPlane(const Vector3& point) const {
        return point - normal * GetDistanceToPoint(point);
    }
    /// Turns the plane to face the other way (same points).
    constexpr void Flip() {
        normal = -normal;
        distance = -distance;
    }
    constexpr Plane flipped() const {
        Plane p = *this;
        p.Flip();
        return p;
    }

    /// Intersects the ray's line with the plane. `enter` is the distance along the ray to the hit:
    /// true for a hit in front (enter > 0); false with a negative enter for a hit behind the origin,
    /// and false with enter = 0 when the ray runs parallel to the plane.
    bool Raycast(const Ray& ray, float& enter) const {
        float along = Vector3::Dot(ray.direction, normal);
        float toPlane = -GetDistanceToPoint(ray.origin);
        if (std::fabs(along) < 1e-12f) {
            enter = 0;
            return false;
        }
        enter = toPlane / along;
        return enter > 0;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Plane& p) {
    return os << "Plane(normal " << p.normal << ", distance " << FormatFloat(p.distance) << ')';
}

} // namespace engine
