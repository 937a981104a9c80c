#pragma once
#include <ostream>

#include "engine/core/Vector3.h"

namespace engine {

/// A half-line from origin along a unit direction.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward;

    constexpr Ray() = default;
    /// direction is normalized here (a zero direction stays zero).
    Ray(const Vector3& origin, const Vector3& direction) : origin(origin), direction(direction.normalized()) {}

    /// The point `distance` world units along the ray.
    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

inline std::ostream& operator<<(std::ostream& os, const Ray& ray) {
    return os << "Ray(origin " << ray.origin << ", direction " << ray.direction << ')';
}

} // namespace engine
