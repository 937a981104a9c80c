#pragma once
#include "engine/core/Vector3.h"

/// Ray and plane intersections.
class RaycastUtil {
public:
    RaycastUtil() = delete;

    /// Where the line through `origin` along `direction` meets the plane through `planePosition`
    /// with normal `planeUp`. The whole line counts, so the point may lie behind the origin; a
    /// direction parallel to the plane gives non-finite coordinates.
    static engine::Vector3 Plane(engine::Vector3 origin, engine::Vector3 direction, engine::Vector3 planePosition,
                                 engine::Vector3 planeUp);
};
