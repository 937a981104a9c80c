// ConstantForce components pushing their bodies at the start of each step.
#include "engine/physics/bullet/WorldImpl.h"

#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"

namespace engine {

void PhysicsWorld::Impl::ApplyConstantForces() {
    for (ConstantForceEntry& entry : constantForces) {
        ConstantForce* cf = entry.force;
        if (Object::Resolve(entry.id) != cf) continue;
        // Zero terms are skipped: they would add nothing, and most carriers hold one force only.
        if (cf->force == Vector3::zero && cf->relativeForce == Vector3::zero && cf->torque == Vector3::zero &&
            cf->relativeTorque == Vector3::zero)
            continue;
        if (!cf->isActiveAndEnabled()) continue;
        // The object's first Rigidbody stays its first while it lives: no search while it does.
        Rigidbody* rb = entry.body.get();
        if (!rb) entry.body = rb = cf->GetComponent<Rigidbody>();
        if (!rb || !rb->_record) continue;
        // As Rigidbody::AddForce does, but the fields are applied once for all four terms (nothing
        // changes them in between) and the body is woken once.
        BodyRecord& b = *rb->_record;
        ApplySettings(b, lastStep);
        if (rb->isKinematic) continue;
        btRigidBody& body = *b.body;
        if (cf->force != Vector3::zero) body.applyCentralForce(ToBt(cf->force));
        if (cf->relativeForce != Vector3::zero) body.applyCentralForce(ToBt(rb->rotation() * cf->relativeForce));
        if (cf->torque != Vector3::zero) body.applyTorque(ToBt(cf->torque));
        if (cf->relativeTorque != Vector3::zero) body.applyTorque(ToBt(rb->rotation() * cf->relativeTorque));
        body.activate(true);
    }
}

} // namespace engine
