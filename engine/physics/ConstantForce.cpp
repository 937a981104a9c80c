#include "engine/physics/ConstantForce.h"

#include "engine/core/Scene.h"
#include "engine/physics/bullet/WorldImpl.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(ConstantForce) {
    type.Field("force", &ConstantForce::force)
        .Field("relativeForce", &ConstantForce::relativeForce)
        .Field("torque", &ConstantForce::torque)
        .Field("relativeTorque", &ConstantForce::relativeTorque);
}

void ConstantForce::OnEnable() { scene().Service<PhysicsWorld>().impl().AddConstantForce(*this); }

void ConstantForce::OnDisable() {
    if (PhysicsWorld* world = scene().FindService<PhysicsWorld>()) world->impl().RemoveConstantForce(*this);
}

} // namespace engine
