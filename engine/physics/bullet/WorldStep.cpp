// One physics step: forces, hand-over, Bullet's step, joint breaking, the solver hooks, write-back
// and the callbacks.
#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/PhysicsStepHook.h"
#include "engine/physics/bullet/BodyAccess.h"
#include "engine/physics/bullet/JointConstraint.h"

namespace engine {

void PhysicsWorld::Impl::ClampAngularVelocity(BodyRecord& b) {
    btRigidBody& body = *b.body;
    if (!b.object.inWorld || b.kinematic() || !body.isActive()) return;
    btScalar limit = b.applied.maxAngularVelocity;
    const btVector3& w = body.getAngularVelocity();
    btScalar speed2 = w.length2();
    if (speed2 > limit * limit && speed2 > 0) body.setAngularVelocity(w * (limit / std::sqrt(speed2)));
}

float PhysicsWorld::Impl::BreakValue(const JointRecord& j) const {
    float force = float(j.constraint->force().length());
    float torque = float(j.constraint->torque().length());
    bool byForce = j.breakForce < kUnlimitedForce && force > j.breakForce;
    bool byTorque = j.breakTorque < kUnlimitedForce && torque > j.breakTorque;
    if (!byForce && !byTorque) return -1;
    return byForce ? force : torque;
}

void PhysicsWorld::Impl::BreakJoint(JointRecord& j, float value) {
    DropConstraint(j);
    j.broken = true;
    j.limp = true;
    brokenJoints.emplace_back(j.joint, j.id);
    breakValues.push_back(value);
}

void PhysicsWorld::Impl::BreakAndProjectJoints() {
    brokenJoints.clear();
    breakValues.clear();
    // Breaking first (a broken joint is not projected), then projection. Whether a joint breaks
    // depends on its own solved force alone, and dropping a joint moves no body: on one thread
    // each joint is decided and projected in one pass, in registration order, while it is at hand.
    if (!Workers()) {
        for (auto& owned : joints) {
            JointRecord& j = *owned;
            if (!j.constraint || !j.constraint->solved()) continue;
            const float value = BreakValue(j);
            if (value < 0) ProjectJoint(j);
            else BreakJoint(j, value);
        }
        return;
    }
    solvedJoints.clear();
    for (auto& owned : joints)
        if (owned->constraint && owned->constraint->solved()) solvedJoints.push_back(owned.get());
    jointBreakValue.assign(solvedJoints.size(), -1.0f);
    ForEachParallel(int(solvedJoints.size()), [&](int i) { jointBreakValue[size_t(i)] = BreakValue(*solvedJoints[size_t(i)]); });
    projectedJoints.clear();
    for (size_t i = 0; i < solvedJoints.size(); ++i) {
        if (jointBreakValue[i] < 0) projectedJoints.push_back(solvedJoints[i]);
        else BreakJoint(*solvedJoints[i], jointBreakValue[i]);
    }
    ProjectJoints();
}

void PhysicsWorld::Impl::ProjectJoints() {
    // A projection moves the joint's own body toward its connected one, and a later joint may
    // read that body: joints go in registration order within each island. Islands share no
    // moving body, so they go side by side.
    if (!Workers() || projectedJoints.size() < 2 * kParallelChunk) {
        for (JointRecord* j : projectedJoints) ProjectJoint(*j);
        return;
    }
    projectionOrder.clear();
    for (size_t i = 0; i < projectedJoints.size(); ++i) {
        const int island = projectedJoints[i]->a ? projectedJoints[i]->a->body->getIslandTag() : -1;
        if (island < 0) {
            for (JointRecord* j : projectedJoints) ProjectJoint(*j);
            return;
        }
        projectionOrder.emplace_back(island, int(i));
    }
    std::sort(projectionOrder.begin(), projectionOrder.end());
    islandStarts.clear();
    for (size_t i = 0; i < projectionOrder.size(); ++i)
        if (i == 0 || projectionOrder[i].first != projectionOrder[i - 1].first) islandStarts.push_back(int(i));
    islandStarts.push_back(int(projectionOrder.size()));
    Workers()->Run(int(islandStarts.size()) - 1, [&](int island, int) {
        for (int k = islandStarts[size_t(island)]; k < islandStarts[size_t(island) + 1]; ++k)
            ProjectJoint(*projectedJoints[size_t(projectionOrder[size_t(k)].second)]);
    });
}

void PhysicsWorld::Impl::SendJointBreaks() {
    std::vector<std::pair<Joint*, ObjectId>> broken;
    std::vector<float> values;
    std::swap(broken, brokenJoints);
    std::swap(values, breakValues);
    std::vector<std::pair<Component*, ObjectId>> receivers;
    for (size_t i = 0; i < broken.size(); ++i) {
        auto [joint, id] = broken[i];
        if (Object::Resolve(id) != joint) continue;
        GameObject& go = joint->gameObject();
        if (go.activeInHierarchy()) {
            receivers.clear();
            for (auto& c : go.components()) receivers.emplace_back(c.get(), c->instanceId());
            for (auto& [c, cid] : receivers)
                if (Object::Resolve(cid) == c) c->OnJointBreak(values[i]);
        }
        // The joint is gone from here on: references to it read as null.
        if (Object::Resolve(id) == joint) Object::DestroyImmediate(joint);
    }
}

void PhysicsWorld::Impl::Step(float dt) {
    if (dt <= 0) return;
    stepping = true;
    lastStep = dt;
    if (!gravityApplied || appliedGravity != Physics::gravity) {
        world.setGravity(ToBt(Physics::gravity));
        appliedGravity = Physics::gravity;
        gravityApplied = true;
    }
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = std::max(1, Physics::defaultSolverIterations);
    info.m_restitutionVelocityThreshold = Physics::bounceThreshold;

    // Constant forces act with the values FixedUpdate left them at.
    ApplyConstantForces();
    Sync(dt);
    UpdateJoints(dt);

    BodyAccess access(*this);
    // A hook may remove itself (its component destroyed) while the list is walked.
    std::vector<PhysicsStepHook*> hooks = stepHooks;
    for (PhysicsStepHook* hook : hooks)
        if (std::find(stepHooks.begin(), stepHooks.end(), hook) != stepHooks.end()) hook->BeforeRigidStep(access, dt);

    world.stepSimulation(dt, 0, dt);
    BreakAndProjectJoints();

    hooks = stepHooks;
    for (PhysicsStepHook* hook : hooks)
        if (std::find(stepHooks.begin(), stepHooks.end(), hook) != stepHooks.end()) hook->AfterRigidStep(access, dt);

    WriteBack();
    contacts.Gather(*this);
    contacts.Dispatch();
    SendJointBreaks();
    stepping = false;
}

} // namespace engine
