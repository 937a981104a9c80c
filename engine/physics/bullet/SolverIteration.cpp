// One sweep of the iterative solver over a group's rows, with the row update inlined.
//
// Bullet reaches each row through a function pointer and works a component at a time; here the
// same arithmetic runs four lanes at a time. Every lane holds what the scalar code computes, in
// the same order and with the same roundings (no fused operations), so the result is the same
// bit for bit.
#include <cstring>

#include "engine/physics/bullet/JointConstraint.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

namespace {
typedef float Lanes __attribute__((vector_size(16)));

Lanes Load(const btVector3& v) {
    Lanes r;
    std::memcpy(&r, v.m_floats, sizeof r);
    return r;
}
void Store(btVector3& v, Lanes r) { std::memcpy(v.m_floats, &r, sizeof r); }

/// The four dot products x·y over the first three lanes, each summed left to right as
/// btVector3::dot does: the products are transposed so that one add sums a lane of each.
Lanes Dot3x4(Lanes x0, Lanes y0, Lanes x1, Lanes y1, Lanes x2, Lanes y2, Lanes x3, Lanes y3) {
    const Lanes p0 = x0 * y0, p1 = x1 * y1, p2 = x2 * y2, p3 = x3 * y3;
    const Lanes lo01 = __builtin_shufflevector(p0, p1, 0, 4, 1, 5), hi01 = __builtin_shufflevector(p0, p1, 2, 6, 3, 7);
    const Lanes lo23 = __builtin_shufflevector(p2, p3, 0, 4, 1, 5), hi23 = __builtin_shufflevector(p2, p3, 2, 6, 3, 7);
    const Lanes first = __builtin_shufflevector(lo01, lo23, 0, 1, 4, 5);
    const Lanes second = __builtin_shufflevector(lo01, lo23, 2, 3, 6, 7);
    const Lanes third = __builtin_shufflevector(hi01, hi23, 0, 1, 4, 5);
    return first + second + third;
}

// The fourth lanes of the rows' vectors and of the bodies' factors are zero (Bullet builds them
// from three components), so whole-register updates leave the bodies' fourth lanes at zero.
void ApplyImpulse(btSolverBody& body, const btVector3& normal, const btVector3& angularComponent, float impulse) {
    if (!body.m_originalBody) return;
    // (normal · invMass) · impulse · linearFactor, and angularComponent · (impulse · angularFactor).
    const Lanes linear = Load(normal) * Load(body.internalGetInvMass()) * impulse * Load(body.m_linearFactor);
    const Lanes angular = Load(angularComponent) * (impulse * Load(body.m_angularFactor));
    Store(body.internalGetDeltaLinearVelocity(), Load(body.internalGetDeltaLinearVelocity()) + linear);
    Store(body.internalGetDeltaAngularVelocity(), Load(body.internalGetDeltaAngularVelocity()) + angular);
}

/// One row of projected Gauss-Seidel; returns the residual Bullet reports for it.
template <bool kLowerOnly>
__attribute__((always_inline)) inline float ResolveRow(btSolverBody& a, btSolverBody& b, btSolverConstraint& c) {
    float deltaImpulse = c.m_rhs - float(c.m_appliedImpulse) * c.m_cfm;
    const Lanes dots = Dot3x4(Load(c.m_contactNormal1), Load(a.internalGetDeltaLinearVelocity()), Load(c.m_relpos1CrossNormal),
                              Load(a.internalGetDeltaAngularVelocity()), Load(c.m_contactNormal2), Load(b.internalGetDeltaLinearVelocity()),
                              Load(c.m_relpos2CrossNormal), Load(b.internalGetDeltaAngularVelocity()));
    const float va = dots[0] + dots[1];
    const float vb = dots[2] + dots[3];
    deltaImpulse -= va * c.m_jacDiagABInv;
    deltaImpulse -= vb * c.m_jacDiagABInv;
    const float sum = float(c.m_appliedImpulse) + deltaImpulse;
    if (sum < c.m_lowerLimit) {
        deltaImpulse = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (!kLowerOnly && sum > c.m_upperLimit) {
        deltaImpulse = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    ApplyImpulse(a, c.m_contactNormal1, c.m_angularComponentA, deltaImpulse);
    ApplyImpulse(b, c.m_contactNormal2, c.m_angularComponentB, deltaImpulse);
    return float(deltaImpulse * (1. / c.m_jacDiagABInv));
}

void Track(float& leastSquares, float residual) { leastSquares = btMax(leastSquares, residual * residual); }
} // namespace

btScalar JointSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                           int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                           const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // Shuffled or interleaved orders, and constraints that solve themselves, take Bullet's own path.
    const int own = SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
    bool plain = (info.m_solverMode & own) == 0;
    for (int j = 0; j < numConstraints && plain; ++j)
        plain = constraints[j]->getUserConstraintType() == JointConstraint::kUserType;
    if (!plain)
        return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds, numManifolds,
                                                                         constraints, numConstraints, info, debugDrawer);

    float leastSquares = 0;
    btSolverBody* solverBodies = &m_tmpSolverBodyPool[0];
    // Joint rows. (Our joints have no per-constraint solve of their own, which Bullet would call next.)
    for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); ++j) {
        btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        if (iteration < c.m_overrideNumSolverIterations)
            Track(leastSquares, ResolveRow<false>(solverBodies[c.m_solverBodyIdA], solverBodies[c.m_solverBodyIdB], c));
    }
    if (iteration >= info.m_numIterations) return leastSquares;

    // Contacts, then their friction bounded by the contact's impulse.
    for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
        btSolverConstraint& c = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
        Track(leastSquares, ResolveRow<true>(solverBodies[c.m_solverBodyIdA], solverBodies[c.m_solverBodyIdB], c));
    }
    for (int j = 0; j < m_tmpSolverContactFrictionConstraintPool.size(); ++j) {
        btSolverConstraint& c = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            c.m_lowerLimit = -(c.m_friction * total);
            c.m_upperLimit = c.m_friction * total;
            Track(leastSquares, ResolveRow<false>(solverBodies[c.m_solverBodyIdA], solverBodies[c.m_solverBodyIdB], c));
        }
    }
    for (int j = 0; j < m_tmpSolverContactRollingFrictionConstraintPool.size(); ++j) {
        btSolverConstraint& c = m_tmpSolverContactRollingFrictionConstraintPool[j];
        const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            btScalar magnitude = c.m_friction * total;
            if (magnitude > c.m_friction) magnitude = c.m_friction;
            c.m_lowerLimit = -magnitude;
            c.m_upperLimit = magnitude;
            Track(leastSquares, ResolveRow<false>(solverBodies[c.m_solverBodyIdA], solverBodies[c.m_solverBodyIdB], c));
        }
    }
    return leastSquares;
}

} // namespace engine
