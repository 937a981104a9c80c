/*
 * Lets step hooks read and push the Bullet body behind a Rigidbody. Each public method starts with
 * the same lookup and does nothing when the body is not in the world; the ones that push leave
 * kinematic bodies alone as well. Pushes act on the Bullet body at once, so a later Read in the
 * same step sees them.
 */
#include "engine/physics/bullet/BodyAccess.h"

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

BodyRecord* BodyAccess::Simulated(const Rigidbody& body) const {
    BodyRecord* record = body._record;
    return record && record->object.inWorld ? record : nullptr;
}

bool BodyAccess::Read(const Rigidbody& body, RigidBodyState& state) const {
    const BodyRecord* b = Simulated(body);
    if (!b) return false;
    const btRigidBody& bt = *b->body;
    const btTransform& frame = bt.getWorldTransform();
    state.rotation = FromBt(frame.getRotation());
    state.centerOfMass = FromBt(frame.getOrigin());
    // Bullet's origin is the centre of mass, so the rotated local offset is taken off to get the
    // object's position.
    state.position = state.centerOfMass - state.rotation * b->com;
    state.velocity = FromBt(bt.getLinearVelocity());
    state.angularVelocity = FromBt(bt.getAngularVelocity());
    if (b->kinematic()) {
        state.inverseMass = 0;
        state.inverseInertia = Vector3{};
        return true;
    }
    // Frozen axes keep their share of these; ApplyImpulse and Displace honour them.
    state.inverseMass = float(bt.getInvMass());
    state.inverseInertia = FromBt(bt.getInvInertiaDiagLocal());
    return true;
}

void BodyAccess::ApplyImpulse(Rigidbody& body, Vector3 impulse, Vector3 worldPoint) {
    BodyRecord* b = Simulated(body);
    if (!b || b->kinematic()) return;
    btRigidBody& bt = *b->body;
    bt.applyImpulse(ToBt(impulse), ToBt(worldPoint) - bt.getCenterOfMassPosition());
    bt.activate(true);
}

void BodyAccess::ChangeVelocity(Rigidbody& body, Vector3 linear, Vector3 angular) {
    BodyRecord* b = Simulated(body);
    if (!b || b->kinematic()) return;
    btRigidBody& bt = *b->body;
    // Bullet's velocity setters ignore the factors, unlike applyImpulse, so frozen axes are masked
    // here.
    bt.setLinearVelocity(bt.getLinearVelocity() + ToBt(linear) * bt.getLinearFactor());
    bt.setAngularVelocity(bt.getAngularVelocity() + ToBt(angular) * bt.getAngularFactor());
    bt.activate(true);
}

void BodyAccess::Displace(Rigidbody& body, Vector3 delta, Vector3 turn) {
    BodyRecord* b = Simulated(body);
    if (!b || b->kinematic()) return;
    btRigidBody& bt = *b->body;
    btTransform frame = bt.getWorldTransform();
    btVector3 d = ToBt(delta) * bt.getLinearFactor();
    btVector3 w = ToBt(turn) * bt.getAngularFactor();
    frame.setOrigin(frame.getOrigin() + d);
    btScalar angle = w.length();
    // The turn is a world axis times an angle in radians; near zero length there is no axis to
    // divide out.
    if (angle > btScalar(1e-9)) {
        btQuaternion q(w / angle, angle);
        frame.setRotation((q * frame.getRotation()).normalized());
    }
    bt.setWorldTransform(frame);
    // What depends on the pose must follow it, and PlaceTriggers reads the new body transform, so
    // it comes after setWorldTransform.
    bt.setInterpolationWorldTransform(frame);
    bt.updateInertiaTensor();
    bt.activate(true);
    _impl.world.updateSingleAabb(&bt);
    _impl.PlaceTriggers(*b);
}

} // namespace engine
