/*
 * Connects the Rigidbody component to a Bullet body held in a BodyRecord, which OnEnable gets from
 * the scene's physics world and OnDisable gives up. Without a record, velocity and pose setters
 * fall back to the pending fields or the Transform, and forces are dropped. With one, velocity
 * setters and forces first push the component's fields to Bullet, then leave kinematic bodies
 * alone, and finally wake the body. MovePosition and MoveRotation only leave a target in the
 * record for the physics step.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/WorldImpl.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(Rigidbody) {
    type.Field("mass", &Rigidbody::mass).Range(kMinMass, kMaxMass)
        .Field("drag", &Rigidbody::drag).Range(0, kMaxDamping)
        .Field("angularDrag", &Rigidbody::angularDrag).Range(0, kMaxDamping)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity).Range(0, kMaxSpeed)
        .Field("sleepThreshold", &Rigidbody::sleepThreshold).Range(0, kMaxSpeed)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
}

namespace {
PhysicsWorld::Impl* WorldOf(const Component& c) {
    PhysicsWorld* world = c.scene().FindService<PhysicsWorld>();
    return world ? &world->impl() : nullptr;
}

/// The body's Bullet side with this component's fields applied, so that forces added before the
/// next step already see the mass and frozen axes just set.
btRigidBody* Prepared(const Rigidbody& rb, BodyRecord* record) {
    if (!record) return nullptr;
    if (PhysicsWorld::Impl* world = WorldOf(rb)) world->ApplySettings(*record, world->lastStep);
    return record->body.get();
}

/// World inertia tensor times a vector, from the principal moments in the body frame.
btVector3 InertiaTimes(const btRigidBody& body, const Vector3& moments, const btVector3& v) {
    // The basis is a pure rotation, so its transpose is its inverse: v goes into the body frame,
    // is scaled per axis and is turned back. With moments (1, 2, 3) and a body turned 90° about z,
    // world (1, 0, 0) becomes local (0, -1, 0), then (0, -2, 0), and returns as (2, 0, 0).
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    btVector3 local = r.transpose() * v;
    return r * btVector3(local.x() * moments.x, local.y() * moments.y, local.z() * moments.z);
}
} // namespace

// OnDisable clears _record, so this removes the body only when the component dies while still
// holding one.
Rigidbody::~Rigidbody() {
    if (_record)
        if (PhysicsWorld::Impl* world = WorldOf(*this)) world->RemoveBody(_record);
}

void Rigidbody::OnEnable() {
    if (!_record) _record = scene().Service<PhysicsWorld>().impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (!_record) return;
    if (PhysicsWorld::Impl* world = WorldOf(*this)) world->RemoveBody(_record);
    // Cleared even when no world was found, so later calls take the paths without a record and the
    // next OnEnable adds a new body.
    _record = nullptr;
}

// ---- state ----

Vector3 Rigidbody::velocity() const { return _record ? FromBt(_record->body->getLinearVelocity()) : _pendingVelocity; }

void Rigidbody::SetVelocity(Vector3 v) {
    if (!_record) {
        _pendingVelocity = v;
        return;
    }
    // Runs before the linear factor is read, so an axis frozen just before this call is already
    // masked: (3, 4, 0) with y frozen becomes (3, 0, 0).
    btRigidBody* body = Prepared(*this, _record);
    if (isKinematic) return;
    body->setLinearVelocity(ToBt(v) * body->getLinearFactor());
    // Bullet does not wake a sleeping body when its velocity is set, and a sleeping body would not
    // move.
    body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return _record ? FromBt(_record->body->getAngularVelocity()) : _pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!_record) {
        _pendingAngularVelocity = w;
        return;
    }
    btRigidBody* body = Prepared(*this, _record);
    if (isKinematic) return;
    body->setAngularVelocity(ToBt(w) * body->getAngularFactor());
    body->activate(true);
}

Vector3 Rigidbody::position() const {
    if (!_record || !_record->object.inWorld) return transform().position();
    const btTransform& t = _record->body->getWorldTransform();
    // Bullet's origin is the centre of mass, so the rotated offset is taken off to get the
    // Transform's position. With com (0, 1, 0), origin (5, 3, 0) and no rotation the result is (5,
    // 2, 0).
    return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * _record->com;
}

Quaternion Rigidbody::rotation() const {
    if (!_record || !_record->object.inWorld) return transform().rotation();
    return FromBt(_record->body->getWorldTransform().getRotation());
}

void Rigidbody::SetPosition(Vector3 p) {
    // The teleport call is given no pose, so the Transform must hold the new one first.
    transform().SetPosition(p);
    if (_record && _record->object.inWorld)
        if (PhysicsWorld::Impl* world = WorldOf(*this)) world->TeleportFromTransform(*_record);
}

void Rigidbody::SetRotation(Quaternion q) {
    transform().SetRotation(q);
    if (_record && _record->object.inWorld)
        if (PhysicsWorld::Impl* world = WorldOf(*this)) world->TeleportFromTransform(*_record);
}

void Rigidbody::MovePosition(Vector3 p) {
    if (!_record) {
        transform().SetPosition(p);
        return;
    }
    // A second call before the target is used replaces the first.
    _record->hasMovePosition = true;
    _record->movePosition = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!_record) {
        transform().SetRotation(q);
        return;
    }
    _record->hasMoveRotation = true;
    _record->moveRotation = q;
}

Vector3 Rigidbody::centerOfMass() const { return _record ? _record->com : Vector3{}; }

Vector3 Rigidbody::worldCenterOfMass() const {
    if (!_record || !_record->object.inWorld) return transform().TransformPoint(centerOfMass());
    return FromBt(_record->body->getCenterOfMassPosition());
}

// Reads the mass field directly, so a new mass shows at once: 0.4 per kg at 5 kg gives 2.
Vector3 Rigidbody::inertiaTensor() const { return _record ? _record->inertiaPerKg * mass : Vector3{}; }

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

bool Rigidbody::IsSleeping() const { return _record && _record->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::Sleep() {
    if (!_record || isKinematic) return;
    _record->body->setLinearVelocity(btVector3(0, 0, 0));
    _record->body->setAngularVelocity(btVector3(0, 0, 0));
    // The forced variant sets the state even on a body whose deactivation is disabled, where
    // setActivationState would be ignored.
    _record->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (_record) _record->body->activate(true);
}

// ---- forces ----

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* prepared = Prepared(*this, _record);
    if (!prepared || isKinematic) return;
    btRigidBody& body = *prepared;
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force: body.applyCentralForce(f); break;
    // Bullet divides by mass later, so multiplying here cancels it: 5 m/s² on 2 kg becomes 10 N.
    case ForceMode::Acceleration: body.applyCentralForce(f * std::max(mass, 1e-7f)); break;
    case ForceMode::Impulse: body.applyCentralImpulse(f); break;
    // Writing the velocity directly bypasses the masking Bullet does for forces and impulses, so
    // the factor is applied by hand.
    case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor()); break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    // Returns before AddForce, which would wake the body even for a zero force.
    if (force == Vector3::zero) return;
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* prepared = Prepared(*this, _record);
    if (!prepared || isKinematic) return;
    btRigidBody& body = *prepared;
    const btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force: body.applyTorque(t); break;
    // Torque is inertia times angular acceleration, so Bullet's inverse inertia cancels this
    // factor.
    case ForceMode::Acceleration: body.applyTorque(InertiaTimes(body, inertiaTensor(), t)); break;
    case ForceMode::Impulse: body.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor()); break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    if (torque == Vector3::zero) return;
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    btRigidBody* prepared = Prepared(*this, _record);
    if (!prepared || isKinematic) return;
    btRigidBody& body = *prepared;
    // Bullet expects the lever arm relative to the centre of mass, in world axes; a raw world
    // position would add spin that grows with distance from the origin.
    const btVector3 arm = ToBt(position - worldCenterOfMass());
    const float m = std::max(mass, 1e-7f);
    switch (mode) {
    case ForceMode::Force: body.applyForce(ToBt(force), arm); break;
    case ForceMode::Acceleration: body.applyForce(ToBt(force * m), arm); break;
    case ForceMode::Impulse: body.applyImpulse(ToBt(force), arm); break;
    // Only the linear part is free of mass: 3 m/s on 4 kg is an impulse of 12 N·s, while the spin
    // still depends on the inertia.
    case ForceMode::VelocityChange: body.applyImpulse(ToBt(force * m), arm); break;
    }
    body.activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier,
                                  ForceMode mode) {
    const Vector3 centre = worldCenterOfMass();
    const float distance = Vector3::Distance(centre, explosionPosition);
    if (explosionRadius > 0 && distance >= explosionRadius) return;
    // Uses the distance to the real explosion point, not the lowered one: 4 away with radius 10
    // leaves 0.6 of the force.
    const float falloff = explosionRadius > 0 ? 1 - distance / explosionRadius : 1;
    // Lowering the source tilts the push upwards: a body at (4, 0, 0), a blast at the origin and a
    // modifier of 3 give (0.8, 0.6, 0).
    Vector3 direction = (centre - (explosionPosition - Vector3::up * upwardsModifier)).normalized();
    // A centre lying on the lowered point gives no direction, so the push goes straight up.
    if (direction == Vector3::zero) direction = Vector3::up;
    AddForce(direction * (explosionForce * falloff), mode);
}

} // namespace engine
