#pragma once
// The rigid bodies as the step hooks see them. Included only by the physics module's own sources.
#include "engine/physics/PhysicsStepHook.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct BodyRecord;

/// Reads and pushes the Bullet bodies behind Rigidbody components during a physics step.
class BodyAccess final : public RigidBodyAccess {
public:
    explicit BodyAccess(PhysicsWorld::Impl& impl) : _impl(impl) {}

    bool Read(const Rigidbody& body, RigidBodyState& state) const override;
    void ApplyImpulse(Rigidbody& body, Vector3 impulse, Vector3 worldPoint) override;
    void ChangeVelocity(Rigidbody& body, Vector3 linear, Vector3 angular) override;
    void Displace(Rigidbody& body, Vector3 delta, Vector3 turn) override;

private:
    BodyRecord* Simulated(const Rigidbody& body) const;

    PhysicsWorld::Impl& _impl;
};

} // namespace engine
