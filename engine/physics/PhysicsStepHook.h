#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class Rigidbody;

/// A rigid body as the simulation has it at a hook, world space.
struct RigidBodyState {
    Vector3 position;           ///< the body Transform's origin
    Quaternion rotation;
    Vector3 centerOfMass;       ///< world position of the centre of mass
    Vector3 velocity;           ///< m/s, of the centre of mass
    Vector3 angularVelocity;    ///< rad/s
    float inverseMass = 0;      ///< 1/kg; 0 for kinematic bodies
    /// Principal inverse moments (1/(kg·m²)) about the body's axes through its centre of mass;
    /// zero on frozen axes and for kinematic bodies.
    Vector3 inverseInertia;

    /// Inverse inertia times a world-space vector.
    Vector3 InverseInertiaTimes(Vector3 v) const {
        Vector3 local = Quaternion::Inverse(rotation) * v;
        return rotation * Vector3{local.x * inverseInertia.x, local.y * inverseInertia.y, local.z * inverseInertia.z};
    }
};

/// What a hook may do to the rigid bodies: read them and push them. Valid only during the hook call.
class RigidBodyAccess {
public:
    virtual ~RigidBodyAccess() = default;
    /// The body's state; false (state untouched) when it is not simulated (disabled, destroyed).
    virtual bool Read(const Rigidbody& body, RigidBodyState& state) const = 0;
    /// Changes the body's velocities by impulses (N·s at `worldPoint`), as ForceMode Impulse would.
    virtual void ApplyImpulse(Rigidbody& body, Vector3 impulse, Vector3 worldPoint) = 0;
    /// Adds to the body's velocities (m/s, rad/s) at once, mass ignored.
    virtual void ChangeVelocity(Rigidbody& body, Vector3 linear, Vector3 angular) = 0;
    /// Moves a dynamic body by `delta` (m) and turns it by `turn` (a rotation vector, rad) about its
    /// centre of mass, keeping its velocities; kinematic bodies are left alone.
    virtual void Displace(Rigidbody& body, Vector3 delta, Vector3 turn) = 0;
};

/// Another solver (particles, ropes) stepped inside the physics step, coupled to the rigid bodies.
/// Register with PhysicsWorld::AddStepHook; hooks run in registration order.
class PhysicsStepHook {
public:
    virtual ~PhysicsStepHook() = default;
    /// After the bodies took game code's changes (transforms, forces, fields) and before Bullet
    /// moves them: the bodies are at the step's start.
    virtual void BeforeRigidStep(const RigidBodyAccess& bodies, float dt) {}
    /// After Bullet moved the bodies and broke the joints that passed their limits, before the
    /// poses are written back to the Transforms and before contact, trigger and joint-break
    /// callbacks. Pushes made here are part of this step.
    virtual void AfterRigidStep(RigidBodyAccess& bodies, float dt) = 0;
};

} // namespace engine
