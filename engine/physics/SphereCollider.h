#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere collider; its radius scales with the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    Vector3 center;       ///< local position of the centre
    float radius = 0.5f;  ///< local units

protected:
    ShapeParams shapeParams() const override;
};

} // namespace engine
