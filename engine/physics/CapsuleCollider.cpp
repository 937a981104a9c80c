/*
 * Registers the capsule's fields on top of the Collider base and copies them into its shape
 * parameters.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/PhysicsLimits.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(CapsuleCollider) {
    type.Base<Collider>()
        .Field("center", &CapsuleCollider::center).Range(-kMaxExtent, kMaxExtent)
        .Field("radius", &CapsuleCollider::radius).Range(0, kMaxExtent)
        .Field("height", &CapsuleCollider::height).Range(0, kMaxExtent)
        .Field("direction", &CapsuleCollider::direction);
}

Collider::ShapeParams CapsuleCollider::shapeParams() const {
    ShapeParams p;
    p.kind = ShapeParams::Kind::Capsule;
    p.center = center;
    p.radius = radius;
    p.height = height;
    // The Direction values agree with the axis numbering in ShapeParams, so the int passes through
    // unchanged.
    p.direction = direction;
    return p;
}

} // namespace engine
