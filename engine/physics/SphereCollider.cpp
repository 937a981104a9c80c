#include "engine/physics/SphereCollider.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(SphereCollider) {
    type.Base<Collider>().Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

Collider::ShapeParams SphereCollider::shapeParams() const {
    ShapeParams p;
    p.kind = ShapeParams::Kind::Sphere;
    p.center = center;
    p.radius = radius;
    return p;
}

} // namespace engine
