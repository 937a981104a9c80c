/*
 * Registers the box's centre and size as range-limited fields on top of the Collider base and
 * copies them into the parameters its physics shape is built from.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/PhysicsLimits.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(BoxCollider) {
    type.Base<Collider>().Field("center", &BoxCollider::center).Range(-kMaxExtent, kMaxExtent).Field("size", &BoxCollider::size).Range(0, kMaxExtent);
}

Collider::ShapeParams BoxCollider::shapeParams() const {
    ShapeParams p;
    p.kind = ShapeParams::Kind::Box;
    p.center = center;
    p.size = size;
    return p;
}

} // namespace engine
