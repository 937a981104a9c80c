#include "engine/physics/BoxCollider.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(BoxCollider) {
    type.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

Collider::ShapeParams BoxCollider::shapeParams() const {
    ShapeParams p;
    p.kind = ShapeParams::Kind::Box;
    p.center = center;
    p.size = size;
    return p;
}

} // namespace engine
