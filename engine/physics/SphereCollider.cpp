/*
 * Gives the Collider base a sphere's centre and radius in local units, without applying any scale,
 * and registers both fields with ranges bounded by kMaxExtent.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/PhysicsLimits.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(SphereCollider) {
    type.Base<Collider>().Field("center", &SphereCollider::center).Range(-kMaxExtent, kMaxExtent).Field("radius", &SphereCollider::radius).Range(0, kMaxExtent);
}

Collider::ShapeParams SphereCollider::shapeParams() const {
    ShapeParams p;
    p.kind = ShapeParams::Kind::Sphere;
    p.center = center;
    p.radius = radius;
    return p;
}

} // namespace engine
