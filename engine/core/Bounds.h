#pragma once
#include <cmath>
#include <ostream>
#include <utility>

#include "engine/core/Mathf.h"
#include "engine/core/Ray.h"
#include "engine/core/Vector3.h"

namespace engine {

/// An axis-aligned box given by its centre and half-size (extents), in world units.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    /// size is the full edge lengths.
    constexpr Bounds(const Vector3& center, const Vector3& size) : center(center), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void SetSize(const Vector3& size) { extents = size * 0.5f; }
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }
    /// Grows the box just enough to hold point.
    constexpr void Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    /// Grows the box just enough to hold other.
    constexpr void Encapsulate(const Bounds& other) {
        Encapsulate(other.center - other.extents);
        Encapsulate(other.center + other.extents);
    }
    /// Adds amount to every edge length (half on each side).
    constexpr void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
    constexpr void Expand(const Vector3& amount) { extents += amount * 0.5f; }

    /// Whether point is inside or on the surface.
    constexpr bool Contains(const Vector3& point) const {
        Vector3 lo = min(), hi = max();
        return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
               point.z <= hi.z;
    }
    /// Whether the boxes overlap or touch.
    constexpr bool Intersects(const Bounds& other) const {
        Vector3 lo = min(), hi = max(), otherLo = other.min(), otherHi = other.max();
        return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
               lo.z <= otherHi.z && hi.z >= otherLo.z;
    }
    /// Whether the ray hits the box; distance is how far along the ray it enters (0 when the
    /// origin is inside). Left unchanged on a miss.
    bool IntersectRay(const Ray& ray, float& distance) const {
        Vector3 lo = min(), hi = max();
        float tNear = 0;
        float tFar = Mathf::Infinity;
        for (int i = 0; i < 3; ++i) {
            float o = ray.origin[i];
            float d = ray.direction[i];
            if (std::fabs(d) < 1e-12f) {
                if (o < lo[i] || o > hi[i]) return false;
                continue;
            }
            float t1 = (lo[i] - o) / d;
            float t2 = (hi[i] - o) / d;
            if (t1 > t2) std::swap(t1, t2);
            tNear = Mathf::Max(tNear, t1);
            tFar = Mathf::Min(tFar, t2);
            if (tNear > tFar) return false;
        }
        distance = tNear;
        return true;
    }
    bool IntersectRay(const Ray& ray) const {
        float unused = 0;
        return IntersectRay(ray, unused);
    }
    /// The point of the box nearest to point (point itself when inside).
    constexpr Vector3 ClosestPoint(const Vector3& point) const { return Vector3::Min(Vector3::Max(point, min()), max()); }
    /// Squared distance from point to the box; 0 inside.
    constexpr float SqrDistance(const Vector3& point) const { return (point - ClosestPoint(point)).sqrMagnitude(); }

    friend constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
};

inline std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "Bounds(center " << b.center << ", extents " << b.extents << ')';
}

} // namespace engine
