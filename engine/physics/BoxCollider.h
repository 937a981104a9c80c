#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A box collider, axis-aligned with its object.
class BoxCollider final : public Collider {
public:
    Vector3 center;             ///< local position of the box centre
    Vector3 size{1, 1, 1};      ///< local edge lengths (scaled by the object)

protected:
    ShapeParams shapeParams() const override;
};

} // namespace engine
