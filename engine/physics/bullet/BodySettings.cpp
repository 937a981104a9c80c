// Bodies: the Rigidbody fields applied to Bullet, and placement from their Transforms.
#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"

namespace engine {

namespace {

/// Bullet damping c removes the share c of the velocity per second, compounded
/// (v *= (1 - c)^dt); drag here removes drag·dt of it per step.
btScalar BulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    float keep = 1 - drag * dt;
    if (keep <= 0) return 1;
    return btScalar(1 - std::pow(keep, 1 / dt));
}

/// Half the thinnest dimension of a shape: a step that moves the body farther than this may carry
/// it through something thin without any overlap at either end. A compound is as thin as its
/// thinnest part.
btScalar ThinnestHalfSize(const btCollisionShape& shape) {
    if (shape.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        btScalar thinnest = BT_LARGE_FLOAT;
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            thinnest = std::min(thinnest, ThinnestHalfSize(*compound.getChildShape(i)));
        return compound.getNumChildShapes() ? thinnest : 0;
    }
    // In its own frame a box's, sphere's or capsule's box is as thin as the shape itself.
    btTransform identity;
    identity.setIdentity();
    btVector3 low, high;
    shape.getAabb(identity, low, high);
    const btVector3 half = (high - low) * btScalar(0.5);
    return std::max(btScalar(0), half[half.minAxis()]);
}
} // namespace

btTransform PhysicsWorld::Impl::BodyFrame(const BodyRecord& b) const {
    const Transform& t = *b.transform;
    Quaternion q = t.rotation();
    return MakeTransform(q, t.position() + q * b.com);
}

bool PhysicsWorld::Impl::SettingsCurrent(const BodyRecord& b, float dt) {
    const Rigidbody& rb = *b.rb;
    const auto& a = b.applied;
    const int kinematic = rb.isKinematic ? 1 : 0;
    const int sleeping = (Physics::sleepingEnabled && rb.sleepThreshold > 0 && !kinematic) ? 1 : 0;
    const int ccd = rb.collisionDetectionMode == Rigidbody::CollisionDetection::Continuous ? 1 : 0;
    return a.kinematic == kinematic && a.mass == rb.mass && a.drag == rb.drag && a.angularDrag == rb.angularDrag &&
           a.dt == dt && a.useGravity == (rb.useGravity ? 1 : 0) && a.constraints == rb.constraints &&
           a.sleeping == sleeping && a.sleepThreshold == rb.sleepThreshold &&
           a.maxAngularVelocity == rb.maxAngularVelocity && a.ccd == ccd;
}

void PhysicsWorld::Impl::ApplySettings(BodyRecord& b, float dt) {
    // Most steps change nothing: one compare of everything instead of a branch per field.
    if (SettingsCurrent(b, dt)) return;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    auto& a = b.applied;
    const int kinematic = rb.isKinematic ? 1 : 0;
    if (a.kinematic != kinematic) {
        bool wasInWorld = b.object.inWorld;
        RemoveFromWorld(b.object);
        if (kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body has no mass, which Bullet reads as static: re-added like that, the
            // world would never move it. It gets its mass before it goes back in.
            const float mass = std::max(rb.mass, 1e-7f);
            body.setMassProps(mass, ToBt(b.inertiaPerKg * mass));
            body.updateInertiaTensor();
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        a.kinematic = kinematic;
        a.mass = -1;
        a.sleeping = -1;
        a.useGravity = -1;
        if (wasInWorld) {
            AddToWorld(b.object);
            // Its pairs are rebuilt from scratch; so are those of its trigger colliders.
            for (ColliderRecord* c : b.colliders)
                if (c->own) RecheckPairs(*c->own);
        }
    }
    if (a.mass != rb.mass) {
        float mass = std::max(rb.mass, 1e-7f);
        if (kinematic) body.setMassProps(0, btVector3(0, 0, 0));
        else body.setMassProps(mass, ToBt(b.inertiaPerKg * mass));
        body.updateInertiaTensor();
        a.mass = rb.mass;
    }
    if (a.drag != rb.drag || a.angularDrag != rb.angularDrag || a.dt != dt) {
        body.setDamping(BulletDamping(rb.drag, dt), BulletDamping(rb.angularDrag, dt));
        a.drag = rb.drag;
        a.angularDrag = rb.angularDrag;
        a.dt = dt;
    }
    const int useGravity = rb.useGravity ? 1 : 0;
    if (a.useGravity != useGravity) {
        if (useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        a.useGravity = useGravity;
    }
    if (a.constraints != rb.constraints) {
        uint32_t f = rb.constraints;
        body.setLinearFactor(btVector3(f & Rigidbody::FreezePositionX ? 0 : 1, f & Rigidbody::FreezePositionY ? 0 : 1,
                                       f & Rigidbody::FreezePositionZ ? 0 : 1));
        body.setAngularFactor(btVector3(f & Rigidbody::FreezeRotationX ? 0 : 1, f & Rigidbody::FreezeRotationY ? 0 : 1,
                                        f & Rigidbody::FreezeRotationZ ? 0 : 1));
        // Frozen axes do not keep the speed they had.
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
        a.constraints = rb.constraints;
    }
    const int sleeping = (Physics::sleepingEnabled && rb.sleepThreshold > 0 && !kinematic) ? 1 : 0;
    if (a.sleeping != sleeping || a.sleepThreshold != rb.sleepThreshold) {
        if (sleeping) {
            if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
            // Energy per kilogram ½v² below the threshold: a speed of sqrt(2·threshold).
            btScalar speed = std::sqrt(2 * rb.sleepThreshold);
            body.setSleepingThresholds(speed, speed);
        } else {
            body.forceActivationState(DISABLE_DEACTIVATION);
        }
        a.sleeping = sleeping;
        a.sleepThreshold = rb.sleepThreshold;
    }
    a.maxAngularVelocity = rb.maxAngularVelocity;
    ApplyCollisionDetection(b);
}

void PhysicsWorld::Impl::ApplyCollisionDetection(BodyRecord& b) {
    const int ccd = b.rb->collisionDetectionMode == Rigidbody::CollisionDetection::Continuous ? 1 : 0;
    if (b.applied.ccd == ccd) return;
    // Sized from the thinnest part, not the bounding sphere: a flat board or a long thin limb
    // passes through a wall in a step far shorter than its length. The swept sphere sits well
    // inside the surface: the sweep stops the body a little into what it meets (the contacts
    // push it back out), and a body pressed into a surface does not start its sweep inside it
    // and freeze there. A body without colliders has nothing to sweep.
    btRigidBody& body = *b.body;
    const btScalar half = ccd && !b.object.colliders.empty() ? ThinnestHalfSize(*body.getCollisionShape()) : 0;
    if (half > 0) {
        body.setCcdMotionThreshold(half);
        body.setCcdSweptSphereRadius(half * btScalar(0.2));
    } else {
        body.setCcdMotionThreshold(0);
    }
    b.applied.ccd = ccd;
}

void PhysicsWorld::Impl::TeleportFromTransform(BodyRecord& b) {
    btTransform frame = BodyFrame(b);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    b.body->updateInertiaTensor();
    if (!b.kinematic()) b.body->activate(true);
    if (b.object.inWorld) world.updateSingleAabb(b.body.get());
    b.lastWritten = frame;
    b.version = b.transform->version();
    PlaceTriggers(b);
}

void PhysicsWorld::Impl::PlaceTriggers(BodyRecord& b) {
    if (!b.hasOwnObjects) return;
    const btTransform& frame = b.body->getWorldTransform();
    for (ColliderRecord* c : b.colliders) {
        if (!c->own) continue;
        c->own->object->setWorldTransform(frame * c->localInBody);
        if (c->own->inWorld) world.updateSingleAabb(c->own->object);
    }
}

} // namespace engine
