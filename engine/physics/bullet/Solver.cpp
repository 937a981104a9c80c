// Broadphase filter, solver and dynamics world hooks.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/JointConstraint.h"
#include "engine/physics/bullet/LayerMatrix.h"
#include "engine/physics/bullet/ContinuousSweep.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

namespace {
// Below this sliding speed (m/s) a contact holds by static friction.
constexpr btScalar kStickSpeed = 0.05f;

bool LayersMeet(uint32_t bitsA, uint32_t bitsB) {
    for (uint32_t bits = bitsA; bits; bits &= bits - 1) {
        int layer = __builtin_ctz(bits);
        if (LayerCollisionMask(layer) & bitsB) return true;
    }
    return false;
}

/// Bullet's implicit gyroscopic impulse in body coordinates (one Newton step of Euler's equation
/// for the spin), with its arithmetic in its order, but inline here: Bullet's own copy calls out
/// for each of its five small helpers.
btVector3 GyroscopicImpulse(const btRigidBody& body, btScalar step) {
    const btVector3& inverse = body.getInvInertiaDiagLocal();
    const btVector3 inertia(inverse.x() != btScalar(0) ? btScalar(1) / inverse.x() : btScalar(0),
                            inverse.y() != btScalar(0) ? btScalar(1) / inverse.y() : btScalar(0),
                            inverse.z() != btScalar(0) ? btScalar(1) / inverse.z() : btScalar(0));
    const btVector3& spin = body.getAngularVelocity();
    btQuaternion rotation;
    body.getWorldTransform().getBasis().getRotation(rotation);
    btVector3 local = quatRotate(rotation.inverse(), spin);
    btMatrix3x3 tensor;
    tensor.setValue(inertia.x(), 0, 0, 0, inertia.y(), 0, 0, 0, inertia.z());
    const btVector3 momentum = tensor * local;
    const btVector3 residual = step * local.cross(momentum);
    btMatrix3x3 spinSkew, momentumSkew;
    local.getSkewSymmetricMatrix(&spinSkew[0], &spinSkew[1], &spinSkew[2]);
    const btVector3 momentumAgain = tensor * local;
    momentumAgain.getSkewSymmetricMatrix(&momentumSkew[0], &momentumSkew[1], &momentumSkew[2]);
    const btMatrix3x3 jacobian = tensor + (spinSkew * tensor - momentumSkew) * step;
    local = local - jacobian.solve33(residual);
    return quatRotate(rotation, local) - spin;
}

/// pow(1 - damping, step), the factor Bullet damps a velocity by each step, worked out again only
/// when the damping or the step changes (bodies mostly share theirs).
struct DampingPower {
    btScalar damping = -1, step = -1, power = 1;
    btScalar Of(btScalar bodyDamping, btScalar timeStep) {
        if (bodyDamping != damping || timeStep != step) {
            damping = bodyDamping;
            step = timeStep;
            power = btPow(btScalar(1) - bodyDamping, timeStep);
        }
        return power;
    }
};

btVector3 PointVelocity(const btCollisionObject* object, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body) return btVector3(0, 0, 0);
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}
} // namespace

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* o0 = PhysicsWorld::Impl::RecordOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
    const auto* o1 = PhysicsWorld::Impl::RecordOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
    if (!o0 || !o1) return true;
    // A body's own colliders never meet, nor its trigger colliders.
    if (o0->body && o0->body == o1->body) return false;
    const bool dynamic0 = o0->body && !o0->body->kinematic();
    const bool dynamic1 = o1->body && !o1->body->kinematic();
    if (_impl.sweeping && dynamic0 && dynamic1) return false;
    const bool trigger = o0->kind == ObjectRecord::Kind::Trigger || o1->kind == ObjectRecord::Kind::Trigger;
    // Something must move under the simulation: a dynamic body, or any body meeting a trigger.
    if (!dynamic0 && !dynamic1) {
        if (!trigger || (!o0->body && !o1->body)) return false;
    }
    if (!LayersMeet(o0->layerBits, o1->layerBits)) return false;
    if (o0->ignores && o1->ignores && o0->colliders.size() == 1 && o1->colliders.size() == 1 &&
        !_impl.PairAllowed(*o0->colliders[0], *o1->colliders[0]))
        return false;
    return true;
}

void JointSolver::convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) {
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = manifolds[i];
        const auto* o0 = PhysicsWorld::Impl::RecordOf(m->getBody0());
        const auto* o1 = PhysicsWorld::Impl::RecordOf(m->getBody1());
        if (!o0 || !o1) continue;
        const bool compound = o0->colliders.size() > 1 || o1->colliders.size() > 1;
        for (int p = m->getNumContacts() - 1; p >= 0; --p) {
            btManifoldPoint& point = m->getContactPoint(p);
            const ColliderRecord* c0 = o0->ColliderAt(point.m_index0);
            const ColliderRecord* c1 = o1->ColliderAt(point.m_index1);
            if (!c0 || !c1) continue;
            // The broadphase filters whole objects; compound children are filtered here.
            if (compound && !_impl.PairAllowed(*c0, *c1)) {
                m->removeContactPoint(p);
                continue;
            }
            // Materials are read every step, so that a material changed during a contact takes effect.
            const PhysicMaterial& s0 = c0->collider->surface();
            const PhysicMaterial& s1 = c1->collider->surface();
            float friction = PhysicMaterial::CombineValues(s0.dynamicFriction, s0.frictionCombine, s1.dynamicFriction, s1.frictionCombine);
            if (s0.staticFriction != s0.dynamicFriction || s1.staticFriction != s1.dynamicFriction) {
                btVector3 relative = PointVelocity(m->getBody0(), point.getPositionWorldOnA()) -
                                     PointVelocity(m->getBody1(), point.getPositionWorldOnB());
                const btVector3& n = point.m_normalWorldOnB;
                btVector3 sliding = relative - n * n.dot(relative);
                if (sliding.length2() < kStickSpeed * kStickSpeed)
                    friction = PhysicMaterial::CombineValues(s0.staticFriction, s0.frictionCombine, s1.staticFriction, s1.frictionCombine);
            }
            point.m_combinedFriction = friction;
            point.m_combinedRestitution = PhysicMaterial::CombineValues(s0.bounciness, s0.bounceCombine, s1.bounciness, s1.bounceCombine);
        }
    }
    btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
}

void JointSolver::convertJoints(btTypedConstraint** constraints, int count, const btContactSolverInfo& info) {
    for (int i = 0; i < count; ++i)
        if (constraints[i]->getUserConstraintType() != JointConstraint::kUserType)
            return btSequentialImpulseConstraintSolver::convertJoints(constraints, count, info);
    // Bullet's own conversion asks each joint to copy its rows into a scratch layout and then
    // finishes them one by one; our joints write their finished rows straight into the pool, each
    // as soon as it is prepared.
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(0);
    for (int i = 0; i < count; ++i) {
        auto* joint = static_cast<JointConstraint*>(constraints[i]);
        joint->internalSetAppliedImpulse(0);
        if (btJointFeedback* feedback = joint->getJointFeedback()) {
            feedback->m_appliedForceBodyA.setZero();
            feedback->m_appliedTorqueBodyA.setZero();
            feedback->m_appliedForceBodyB.setZero();
            feedback->m_appliedTorqueBodyB.setZero();
        }
        btTypedConstraint::btConstraintInfo1 rows{0, 0};
        if (joint->isEnabled()) joint->getInfo1(&rows);
        if (rows.m_numConstraintRows == 0) continue;
        const int first = m_tmpSolverNonContactConstraintPool.size();
        m_tmpSolverNonContactConstraintPool.resizeNoInitialize(first + rows.m_numConstraintRows);
        const int idA = getOrInitSolverBody(joint->getRigidBodyA(), info.m_timeStep);
        const int idB = getOrInitSolverBody(joint->getRigidBodyB(), info.m_timeStep);
        const int iterations = joint->getOverrideNumSolverIterations() > 0 ? joint->getOverrideNumSolverIterations() : info.m_numIterations;
        if (iterations > m_maxOverrideNumSolverIterations) m_maxOverrideNumSolverIterations = iterations;
        joint->WriteSolverRows(&m_tmpSolverNonContactConstraintPool[first], idA, idB, m_tmpSolverBodyPool[idA], m_tmpSolverBodyPool[idB],
                               info, iterations);
    }
}

void JointSolver::convertBodies(btCollisionObject** bodies, int count, const btContactSolverInfo& info) {
    // Bullet's body set-up, step for step, with the usual gyroscopic term computed inline.
    for (int i = 0; i < count; ++i) bodies[i]->setCompanionId(-1);
    m_kinematicBodyUniqueIdToSolverBodyTable.resize(0);
    m_tmpSolverBodyPool.reserve(count + 1);
    m_tmpSolverBodyPool.resizeNoInitialize(0);
    for (int i = 0; i < count; ++i) {
        const int id = getOrInitSolverBody(*bodies[i], info.m_timeStep);
        const btRigidBody* body = btRigidBody::upcast(bodies[i]);
        if (!body || !body->getInvMass()) continue;
        btSolverBody& solverBody = m_tmpSolverBodyPool[id];
        const int flags = body->getFlags();
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT)
            solverBody.m_externalTorqueImpulse -= body->computeGyroscopicForceExplicit(info.m_maxGyroscopicForce) *
                                                  body->getInvInertiaTensorWorld() * info.m_timeStep;
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
            solverBody.m_externalTorqueImpulse += body->computeGyroscopicImpulseImplicit_World(info.m_timeStep);
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
            solverBody.m_externalTorqueImpulse += GyroscopicImpulse(*body, info.m_timeStep);
    }
}

btScalar JointSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                                   int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                                   const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // Joint rows start from the exact solution of the joints alone; rows it cannot reach (loops,
    // frozen bodies) start from last step's impulse, as Bullet does for contacts.
    _jointRows.clear();
    JointConstraint* current = nullptr;
    for (int i = 0; i < m_tmpSolverNonContactConstraintPool.size(); ++i) {
        const btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[i];
        auto* typed = static_cast<btTypedConstraint*>(c.m_originalContactPoint);
        auto* joint = typed && typed->getUserConstraintType() == JointConstraint::kUserType ? static_cast<JointConstraint*>(typed) : nullptr;
        if (joint && joint == current) ++_jointRows.back().count;
        else if (joint) _jointRows.push_back({i, 1, joint});
        current = joint;
    }
    _tree.Solve(m_tmpSolverBodyPool, m_tmpSolverNonContactConstraintPool, _jointRows);
    for (const JointTree::JointRows& j : _jointRows) {
        const JointConstraint* joint = j.constraint;
        for (int row = 0; row < j.count; ++row) {
            const int index = j.first + row;
            if (_tree.handled(index)) continue;
            btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[index];
            btScalar warm = btClamped(joint->warmImpulse(row), c.m_lowerLimit, c.m_upperLimit);
            if (warm == 0) continue;
            c.m_appliedImpulse = warm;
            btSolverBody& a = m_tmpSolverBodyPool[c.m_solverBodyIdA];
            btSolverBody& b = m_tmpSolverBodyPool[c.m_solverBodyIdB];
            a.internalApplyImpulse(c.m_contactNormal1 * a.internalGetInvMass(), c.m_angularComponentA, warm);
            b.internalApplyImpulse(c.m_contactNormal2 * b.internalGetInvMass(), c.m_angularComponentB, warm);
        }
    }
    return result;
}

btScalar JointSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies, const btContactSolverInfo& info) {
    JointConstraint* current = nullptr;
    int row = 0;
    for (int i = 0; i < m_tmpSolverNonContactConstraintPool.size(); ++i) {
        const btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[i];
        auto* typed = static_cast<btTypedConstraint*>(c.m_originalContactPoint);
        JointConstraint* joint = typed && typed->getUserConstraintType() == JointConstraint::kUserType
                                     ? static_cast<JointConstraint*>(typed)
                                     : nullptr;
        if (joint != current && current) current->FinishStore();
        row = joint == current ? row + 1 : 0;
        current = joint;
        if (joint) joint->StoreImpulse(row, c);
    }
    if (current) current->FinishStore();
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    // Per body, as Bullet's own: damping, then the pose the velocity alone would reach.
    _impl.ForEachParallel(m_nonStaticRigidBodies.size(), [&](int i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) return;
        // Bullet's applyDamping (our bodies never take its "additional" damping) with the powers
        // remembered, and its prediction inline.
        thread_local DampingPower linear, angular;
        body->setLinearVelocity(body->getLinearVelocity() * linear.Of(body->getLinearDamping(), timeStep));
        body->setAngularVelocity(body->getAngularVelocity() * angular.Of(body->getAngularDamping(), timeStep));
        btTransformUtil::integrateTransform(body->getWorldTransform(), body->getLinearVelocity(), body->getAngularVelocity(), timeStep,
                                            body->getInterpolationWorldTransform());
    });
}

void DynamicsWorld::createPredictiveContacts(btScalar) {
    // None: the contacts Bullet would add ahead of a fast body also hold a limb by friction that
    // only swings toward the ground, and trip a ragdoll that stands up. The sweep in
    // integrateTransforms alone stops a fast body where it meets a surface.
    releasePredictiveContacts();
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    // A continuous-collision sweep reads other bodies' poses, so with one the bodies move in order.
    // A body sweeps only when this step carries it farther than its threshold, as Bullet decides
    // (with a hair to spare, so that rounding cannot let a sweep run on a worker). One pass caps
    // the spins and looks for a sweep, while each body is at hand.
    bool sweeps = false;
    const bool continuous = getDispatchInfo().m_useContinuous;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (ObjectRecord* o = PhysicsWorld::Impl::RecordOf(body); o && o->body && o->body->body.get() == body)
            PhysicsWorld::Impl::ClampAngularVelocity(*o->body);
        if (!continuous || sweeps) continue;
        const btScalar threshold = body->getCcdSquareMotionThreshold();
        sweeps = threshold != 0 && !body->isStaticOrKinematicObject() &&
                 body->getLinearVelocity().length2() * timeStep * timeStep * btScalar(1.01) > threshold;
    }
    if (sweeps || m_applySpeculativeContactRestitution || m_nonStaticRigidBodies.size() == 0) {
        _impl.sweeping = true;
        if (sweeps && !m_applySpeculativeContactRestitution)
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) IntegrateSwept(*this, *m_nonStaticRigidBodies[i], timeStep);
        else
            btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        _impl.sweeping = false;
        return;
    }
    // Bullet's integrateTransformsInternal per body, with the pose worked out inline; a body its
    // sweep test would catch after all is left to Bullet's own code.
    _impl.ForEachParallel(m_nonStaticRigidBodies.size(), [&](int i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isActive() || body->isStaticOrKinematicObject()) {
            body->setHitFraction(1);
            return;
        }
        btTransform predicted;
        btTransformUtil::integrateTransform(body->getWorldTransform(), body->getLinearVelocity(), body->getAngularVelocity(), timeStep, predicted);
        const btScalar threshold = body->getCcdSquareMotionThreshold();
        if (continuous && threshold && threshold < (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2()) {
            integrateTransformsInternal(&m_nonStaticRigidBodies[i], 1, timeStep);
            return;
        }
        body->setHitFraction(1);
        body->proceedToTransform(predicted);
    });
}

} // namespace engine
