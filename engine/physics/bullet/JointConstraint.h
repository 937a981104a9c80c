#pragma once
#include <BulletDynamics/ConstraintSolver/btContactSolverInfo.h>
#include <BulletDynamics/ConstraintSolver/btSolverBody.h>
#include <BulletDynamics/ConstraintSolver/btSolverConstraint.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "engine/physics/bullet/JointSettings.h"

namespace engine {

/// The one Bullet constraint behind every joint type: per-axis locks and limits on the joint
/// frames, implicit spring-damper drives (bounded by their maximum force), a hinge motor and a
/// distance spring. Each step the solver starts its rows from the joint tree's exact solution (or,
/// for hard rows the tree cannot reach, from last step's impulses) and hands back their impulses,
/// from which the joint's force and torque are read.
class JointConstraint final : public btTypedConstraint {
public:
    static constexpr int kUserType = 0x4A4E54;  // tags our rows in the solver's pools

    JointConstraint(btRigidBody& a, btRigidBody& b);

    JointSettings settings;
    /// Joint frames in the two bodies' centre-of-mass spaces (x = joint axis).
    btTransform frameInA;
    btTransform frameInB;
    /// Length of the coming step, for the drives' implicit integration.
    btScalar timeStep = btScalar(1) / 50;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

    // ---- solver hand-over ----
    /// Writes the rows of the last getInfo1 into the solver's pool, finished as Bullet's generic
    /// conversion finishes them (effective masses, right-hand sides), with the same arithmetic.
    /// The rows are built in scratch space of the calling thread: call it before another joint's
    /// getInfo1 on this thread.
    void WriteSolverRows(btSolverConstraint* out, int bodyIdA, int bodyIdB, const btSolverBody& a, const btSolverBody& b,
                         const btContactSolverInfo& info, int iterations) const;
    /// Impulse to start row `row` of this step with.
    btScalar warmImpulse(int row) const { return _state[row].warm; }
    /// A spring row too soft for the iterative solver, sent to it as a fixed impulse. The joint
    /// tree solves it exactly from these values and fixes the impulse it finds instead.
    struct SoftRow {
        bool soft = false;
        btScalar error = 0;       ///< wanted J·v before compliance, m/s or rad/s
        btScalar compliance = 0;  ///< J·v given up per unit impulse
        btScalar lo = 0, hi = 0;  ///< impulse bounds
    };
    const SoftRow& softRow(int row) const { return _state[row].softRow; }
    int rowCount() const { return _rowCount; }
    /// Called by the solver after solving, with each of this joint's pool rows in row order.
    void StoreImpulse(int row, const btSolverConstraint& solved);
    /// Called once all rows are stored: derives force and torque, keeps impulses for warm starting.
    void FinishStore();
    /// Clears the per-step "solved" mark (before the world step).
    void BeginStep() { _solved = false; }
    bool solved() const { return _solved; }

    // ---- results of the last solved step ----
    btVector3 force() const { return _force; }   ///< N on body A
    btVector3 torque() const { return _torque; } ///< N·m on body A, without the anchor's lever
    /// Twist about the joint axis from the rest pose (rad) and its rate (rad/s), at the last prepare.
    btScalar twistAngle() const { return _twist; }
    btScalar twistRate() const { return _twistRate; }

private:
    enum Slot : unsigned char { LinX, LinY, LinZ, LinLimit, AngX, AngY, AngZ, Drive0, Drive1, Drive2, Motor, Distance, kSlotCount };
    struct Row {
        btVector3 linA, angA, linB, angB;
        btScalar error = 0, cfm = 0, lo = 0, hi = 0, warm = 0;
        Slot slot = LinX;
        SoftRow softRow;
    };
    /// What of a row outlives its hand-over to the solver.
    struct RowState {
        btScalar warm = 0;
        SoftRow softRow;
        Slot slot = LinX;
    };
    /// This thread's rows of the joint being prepared (kMaxRows of them).
    static Row* Scratch();

    void Prepare();
    /// The next free row with its Jacobian and slot set (the caller has checked there is room).
    Row& PushRow(const btVector3& linA, const btVector3& angA, const btVector3& linB, const btVector3& angB, Slot slot);
    void AddLinearRow(const btVector3& n, btScalar error, btScalar lo, btScalar hi, Slot slot);
    void AddAngularRow(const btVector3& e, btScalar error, btScalar lo, btScalar hi, Slot slot);
    void AddDriveRow(const btVector3& e, btScalar positionError, btScalar targetVelocity,
                     const JointSettings::Drive& drive, Slot slot);
    void AddSoftLinearRow(const btVector3& n, btScalar positionError, btScalar spring, btScalar damper,
                          btScalar lo, btScalar hi, Slot slot);

    static constexpr int kMaxRows = 12;
    Row* _rows = nullptr;  // Scratch() during a prepare and its hand-over
    RowState _state[kMaxRows];
    int _rowCount = 0;
    btVector3 _rA{0, 0, 0};
    btVector3 _rB{0, 0, 0};

    // Previous step's impulses by slot, for warm starting.
    btScalar _slotImpulse[kSlotCount] = {};
    bool _slotActive[kSlotCount] = {};

    btVector3 _force{0, 0, 0};
    btVector3 _torque{0, 0, 0};
    btVector3 _linearSum{0, 0, 0};   // of the impulses stored so far this step
    btVector3 _angularSum{0, 0, 0};
    btScalar _twist = 0;
    btScalar _twistRate = 0;
    bool _solved = false;
};

/// Splits a rotation into a twist about x and a swing about an axis in the yz plane
/// (q = swing * twist); returns the twist angle and the swing as a rotation vector's y and z.
/// With `swingWithin` above 0, a swing that is surely less than that angle each way is returned as
/// none, without its trigonometry (for callers that only compare it with limits that wide).
void DecomposeTwistSwing(const btQuaternion& q, btScalar& twist, btScalar& swingY, btScalar& swingZ, btScalar swingWithin = 0);

} // namespace engine
