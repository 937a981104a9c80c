/*
 * At start, has the physics engine ignore contacts between one collider and each listed target,
 * passing over references that are unset.
 */
#include "gimmicks/framework/IgnoreCollider.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(IgnoreCollider) {
    type.Field("collider", &IgnoreCollider::collider).Field("targets", &IgnoreCollider::targets);
}

void IgnoreCollider::Start() {
    if (!collider) return;
    for (auto& target : targets)
        if (target) engine::Physics::IgnoreCollision(*collider, *target);
}
