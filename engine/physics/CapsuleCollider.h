#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule collider: a cylinder with hemispherical ends along one local axis.
class CapsuleCollider final : public Collider {
public:
    enum Direction { X = 0, Y = 1, Z = 2 };

    Vector3 center;         ///< local position of the centre
    float radius = 0.5f;    ///< local units
    float height = 2;       ///< total length including both ends, local units
    int direction = Y;      ///< the capsule's axis (Direction)

protected:
    ShapeParams shapeParams() const override;
};

} // namespace engine
