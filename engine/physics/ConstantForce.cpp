/*
 * Keeps the component registered with the scene's physics world while it is enabled. The world is
 * handed the component itself, and no force is applied here.
 */
#include "engine/physics/ConstantForce.h"

#include "engine/core/Scene.h"
#include "engine/physics/bullet/WorldImpl.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(ConstantForce) {
    type.Field("force", &ConstantForce::force).Range(-kMaxForce, kMaxForce)
        .Field("relativeForce", &ConstantForce::relativeForce).Range(-kMaxForce, kMaxForce)
        .Field("torque", &ConstantForce::torque).Range(-kMaxForce, kMaxForce)
        .Field("relativeTorque", &ConstantForce::relativeTorque).Range(-kMaxForce, kMaxForce);
}

void ConstantForce::OnEnable() { scene().Service<PhysicsWorld>().impl().AddConstantForce(*this); }

void ConstantForce::OnDisable() {
    // FindService can give null, so disabling without a physics world does nothing.
    if (PhysicsWorld* world = scene().FindService<PhysicsWorld>()) world->impl().RemoveConstantForce(*this);
}

} // namespace engine
