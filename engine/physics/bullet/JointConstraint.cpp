/*
 * Turns the settings of one joint between two rigid bodies into solver rows, each with a Jacobian,
 * a target velocity, a softness and impulse bounds. Prepare rebuilds the rows from the bodies'
 * current transforms and velocities; getInfo1 runs it and keeps in _state what has to outlive the
 * shared scratch memory. The rows then reach the solver through getInfo2 or WriteSolverRows. After
 * the solve, StoreImpulse takes the impulses row by row from row 0, and FinishStore turns their
 * sums into force and torque. Impulses are remembered by slot, not by row number, so a warm start
 * still finds its own value when other rows come or go.
 */
#include "engine/physics/bullet/JointConstraint.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/physics/bullet/BulletMath.h"

namespace engine {

namespace {
// Position error fed back per step by the hard rows. With warm starting the solver keeps joints
// together by itself; this only mops up drift, so it stays low enough not to add energy.
constexpr btScalar kLinearErp = 0.4f;
// At 60 steps per second a twist error of 0.01 rad asks for 0.4 * 60 * 0.01 = 0.24 rad/s, which
// takes back 0.004 rad in one step.
constexpr btScalar kAngularErp = 0.4f;
// A drive row whose compliance exceeds this share of the row's mobility is too soft for the
// solver's relaxation to converge; it is applied as one precomputed impulse instead.
constexpr btScalar kMaxRelativeCfm = 0.25f;
// Share of last step's impulse a row starts from: 10 becomes 9, before the row's present bounds
// are applied.
constexpr btScalar kWarmStartFactor = 0.9f;
// Means "no bound" for an impulse. WriteSolverRows lowers it to the joint's breaking threshold
// where that is smaller.
constexpr btScalar kHuge = btScalar(1e30);

// Brings an angle into -π..π by whole turns: 3.5 becomes -2.783. The callers here pass values
// within two half turns either way, so the loops run at most once.
btScalar WrapAngle(btScalar a) {
    while (a > SIMD_PI) a -= SIMD_2_PI;
    while (a < -SIMD_PI) a += SIMD_2_PI;
    return a;
}

/// Rotation vector (axis × angle, radians) of a unit quaternion, along the shorter way round.
btVector3 RotationVector(btQuaternion q) {
    // q and -q are the same rotation. With w not negative the half angle stays within π/2, so the
    // resulting angle does not pass π.
    if (q.w() < 0) q = -q;
    btVector3 v(q.x(), q.y(), q.z());
    btScalar s = v.length();
    // For so small an angle sin(a/2) equals a/2, so twice the vector part is the answer and no
    // division by a length near zero is needed.
    if (s < btScalar(1e-9)) return v * 2;
    // For a quarter turn about x, s and w are both 0.7071: atan2 gives 0.7854, doubled 1.5708, and
    // the scaling yields (1.5708, 0, 0).
    return v * (2 * std::atan2(s, q.w()) / s);
}
} // namespace

// Splits q into swing * twist, the twist being about x and the swing about an axis in the yz
// plane. The swing comes back as the y and z parts of its rotation vector. A positive swingWithin
// allows a swing surely smaller than it to be reported as zero, so callers that need the real
// angles must leave that shortcut off.
void DecomposeTwistSwing(const btQuaternion& q, btScalar& twist, btScalar& swingY, btScalar& swingZ, btScalar swingWithin) {
    btScalar s = std::sqrt(q.w() * q.w() + q.x() * q.x());
    if (s < btScalar(1e-9)) {
        // Swung half way round: the twist is undefined, take none.
        twist = 0;
        btVector3 v = RotationVector(q);
        swingY = v.y();
        swingZ = v.z();
        return;
    }
    btQuaternion twistQ(q.x() / s, 0, 0, q.w() / s);
    // atan2 covers a full turn and doubling it two, hence the wrap: x = 0.7071 with w = -0.7071
    // gives 4.712, which becomes -1.571.
    twist = WrapAngle(2 * std::atan2(twistQ.x(), twistQ.w()));
    btQuaternion swing = q * twistQ.inverse();
    if (swingWithin > 0) {
        // Each swing component is at most the swing's angle 2·atan2(|v|, |w|) <= 2·|v|/|w|; the
        // margin covers the rounding of both sides.
        const btScalar v2 = swing.x() * swing.x() + swing.y() * swing.y() + swing.z() * swing.z();
        const btScalar bound = btScalar(0.98) * swingWithin;
        // The bound 2·|v|/|w| < 0.98·limit, squared and multiplied out, needs neither root nor
        // atan2. With a limit of 0.5 and a swing of 0.4 rad the left side is 0.158 and the right
        // 0.231, so the swing counts as zero. A half turn has w = 0, fails the test and takes the
        // exact path.
        if (4 * v2 < bound * bound * (swing.w() * swing.w())) {
            swingY = swingZ = 0;
            return;
        }
    }
    btVector3 v = RotationVector(swing);
    swingY = v.y();
    swingZ = v.z();
}

JointConstraint::JointConstraint(btRigidBody& a, btRigidBody& b)
    : btTypedConstraint(D6_CONSTRAINT_TYPE, a, b) {
    setUserConstraintType(kUserType);
    // With identity frames the joint is anchored at each body's centre of mass and uses that
    // body's own axes, until the frames are set.
    frameInA.setIdentity();
    frameInB.setIdentity();
}

// Takes the next scratch entry without checking for room, so callers test kMaxRows first. The
// entry may hold another joint's old values: the caller must still set error, cfm, lo, hi and
// warm.
JointConstraint::Row& JointConstraint::PushRow(const btVector3& linA, const btVector3& angA, const btVector3& linB,
                                               const btVector3& angB, Slot slot) {
    Row& r = _rows[_rowCount++];
    r.softRow = {};
    r.linA = linA;
    r.angA = angA;
    r.linB = linB;
    r.angB = angB;
    r.slot = slot;
    return r;
}

// Acts on the velocity of A's anchor relative to B's along n. `error` is the wanted velocity, not
// a distance, and lo and hi bound the impulse on A along n. When the scratch is full the row is
// dropped, so the order in Prepare decides what is kept: locks and limits come before drives and
// the motor.
void JointConstraint::AddLinearRow(const btVector3& n, btScalar error, btScalar lo, btScalar hi, Slot slot) {
    if (_rowCount == kMaxRows) return;
    // An anchor's speed along n from spin w is (w × r)·n, which equals w·(r × n); that is why the
    // lever arm crossed with n is the angular part.
    Row& r = PushRow(n, _rA.cross(n), -n, -_rB.cross(n), slot);
    r.error = error;
    r.cfm = 0;
    r.lo = lo;
    r.hi = hi;
    r.warm = _slotActive[slot] ? btClamped(_slotImpulse[slot] * kWarmStartFactor, lo, hi) : 0;
}

// Acts on A's spin relative to B's about the world axis e. The zero linear parts are also how
// StoreImpulse recognises a row that is a pure torque.
void JointConstraint::AddAngularRow(const btVector3& e, btScalar error, btScalar lo, btScalar hi, Slot slot) {
    if (_rowCount == kMaxRows) return;
    Row& r = PushRow(btVector3(0, 0, 0), e, btVector3(0, 0, 0), -e, slot);
    r.error = error;
    r.cfm = 0;
    r.lo = lo;
    r.hi = hi;
    // The clamp matters when a slot changes sides: an impulse of -3 left by an upper limit gives
    // -2.7, which a lower limit with lo = 0 turns into a start from 0.
    r.warm = _slotActive[slot] ? btClamped(_slotImpulse[slot] * kWarmStartFactor, lo, hi) : 0;
}

// Adds a spring-damper about e as a soft row, or, where that would be too soft to converge, as an
// impulse worked out here and fixed. positionError is how far A is turned past the goal about e,
// and targetVelocity is A's wanted spin relative to B.
void JointConstraint::AddDriveRow(const btVector3& e, btScalar positionError, btScalar targetVelocity,
                                  const JointSettings::Drive& drive, Slot slot) {
    if (_rowCount == kMaxRows || !drive.active()) return;
    const btScalar h = timeStep;
    // Mobility of the row, as the solver computes it for its diagonal.
    btScalar mobility = (m_rbA.getInvInertiaTensorWorld() * e).dot(e) + (m_rbB.getInvInertiaTensorWorld() * e).dot(e);
    // Neither body can turn about e, and the divisions by mobility below would blow up.
    if (mobility < btScalar(1e-12)) return;
    btScalar k = drive.spring, d = drive.damper;
    if (drive.acceleration) {
        // In acceleration mode the settings are per unit of inertia, and mobility is its inverse:
        // a spring of 100 at mobility 0.5 acts as 200.
        k /= mobility;
        d /= mobility;
    }
    // Implicit Euler spring-damper as a soft constraint: J·v = -(beta/h)·C + (d/(d+hk))·v_target - gamma·lambda.
    btScalar denom = d + h * k;
    // With neither spring nor damper the row has no effect, and gamma would be infinite.
    if (denom <= 0) return;
    btScalar gamma = 1 / (h * denom);
    btScalar beta = h * k / denom;
    // Spring 100, damper 10, h = 0.02: denom is 12, gamma 4.167 and beta 0.1667. An error of 0.3
    // with no target velocity then asks for -2.5 rad/s.
    btScalar desired = -(beta / h) * positionError + (d / denom) * targetVelocity;
    // Force times step is the largest impulse; the cap keeps a very large maximum force within
    // kHuge.
    btScalar bound = std::min(btScalar(drive.maxForce) * h, kHuge);

    Row& r = PushRow(btVector3(0, 0, 0), e, btVector3(0, 0, 0), -e, slot);
    btScalar relativeCfm = gamma / mobility;
    // A gamma of 4.167 is a share of 0.21 at mobility 20, which the solver can iterate, but 8.3 at
    // mobility 0.5, which takes the other branch.
    if (relativeCfm <= kMaxRelativeCfm) {
        r.error = desired;
        r.cfm = relativeCfm;
        r.lo = -bound;
        r.hi = bound;
        // Started from last step's impulse a stiff drive lags the motion and gains energy; it is
        // started from the joint tree's solution instead (or from zero).
        r.warm = 0;
    } else {
        // Relative spin with this step's torques already added, since the solver also starts from
        // velocities that include them.
        btVector3 w = m_rbA.getAngularVelocity() + m_rbA.getInvInertiaTensorWorld() * m_rbA.getTotalTorque() * h -
                      m_rbB.getAngularVelocity() - m_rbB.getInvInertiaTensorWorld() * m_rbB.getTotalTorque() * h;
        // Solves this row alone: desired -2.5 from rest, with mobility 0.5 and gamma 4.167, gives
        // -0.536.
        btScalar impulse = btClamped((desired - e.dot(w)) / (mobility + gamma), -bound, bound);
        r.error = 0;
        r.cfm = 0;
        // Equal bounds leave the solver no freedom to change the impulse. softRow keeps the real
        // target, softness and bounds, which can no longer be read from the row itself.
        r.lo = r.hi = r.warm = impulse;
        r.softRow = {true, desired, gamma, -bound, bound};
    }
}

// Spring-damper along n between the anchors, built like AddDriveRow but with mass and lever arms
// in the mobility. The caller's bounds make it one-sided, so it can pull or push but not both.
void JointConstraint::AddSoftLinearRow(const btVector3& n, btScalar positionError, btScalar spring, btScalar damper,
                                       btScalar lo, btScalar hi, Slot slot) {
    if (_rowCount == kMaxRows) return;
    const btScalar h = timeStep;
    btVector3 angA = _rA.cross(n), angB = _rB.cross(n);
    btScalar mobility = m_rbA.getInvMass() + m_rbB.getInvMass() + (m_rbA.getInvInertiaTensorWorld() * angA).dot(angA) +
                        (m_rbB.getInvInertiaTensorWorld() * angB).dot(angB);
    btScalar denom = damper + h * spring;
    if (mobility < btScalar(1e-12) || denom <= 0) return;
    btScalar gamma = 1 / (h * denom);
    btScalar beta = h * spring / denom;
    btScalar desired = -(beta / h) * positionError;
    Row& r = _rows[_rowCount++];
    r.softRow = {};
    r.linA = n;
    r.angA = angA;
    r.linB = -n;
    r.angB = -angB;
    r.slot = slot;
    btScalar relativeCfm = gamma / mobility;
    if (relativeCfm <= kMaxRelativeCfm) {
        r.error = desired;
        r.cfm = relativeCfm;
        r.lo = lo;
        r.hi = hi;
        // Unlike a drive row, this one does start from last step's impulse.
        r.warm = _slotActive[slot] ? btClamped(_slotImpulse[slot] * kWarmStartFactor, lo, hi) : 0;
    } else {
        // The velocities the solver starts from include this step's forces (gravity among them).
        btVector3 vA = m_rbA.getLinearVelocity() + m_rbA.getTotalForce() * m_rbA.getInvMass() * h +
                       (m_rbA.getAngularVelocity() + m_rbA.getInvInertiaTensorWorld() * m_rbA.getTotalTorque() * h).cross(_rA);
        btVector3 vB = m_rbB.getLinearVelocity() + m_rbB.getTotalForce() * m_rbB.getInvMass() * h +
                       (m_rbB.getAngularVelocity() + m_rbB.getInvInertiaTensorWorld() * m_rbB.getTotalTorque() * h).cross(_rB);
        // The clamp keeps the spring one-sided: if it wants -2 while the anchors already close at
        // -5, the result is positive and hi = 0 makes it zero.
        btScalar impulse = btClamped((desired - n.dot(vA - vB)) / (mobility + gamma), lo, hi);
        r.error = 0;
        r.cfm = 0;
        r.lo = r.hi = r.warm = impulse;
        r.softRow = {true, desired, gamma, lo, hi};
    }
}

// One array per thread, shared by the joints prepared on it. A joint's rows last until the next
// Prepare on the same thread, so they must be read before that.
JointConstraint::Row* JointConstraint::Scratch() {
    thread_local Row rows[kMaxRows];
    return rows;
}

// Needs timeStep set and not zero. From unchanged bodies, settings and slots it yields the same
// rows in the same order, which getInfo2 depends on.
void JointConstraint::Prepare() {
    _rows = Scratch();
    _rowCount = 0;
    const JointSettings& s = settings;
    const btScalar fps = 1 / timeStep;
    const btTransform& tA = m_rbA.getCenterOfMassTransform();
    const btTransform& tB = m_rbB.getCenterOfMassTransform();
    const btTransform fA = tA * frameInA;
    const btTransform fB = tB * frameInB;
    const btVector3 pA = fA.getOrigin(), pB = fB.getOrigin();
    _rA = pA - tA.getOrigin();
    _rB = pB - tB.getOrigin();
    const btMatrix3x3& basisB = fB.getBasis();
    const btVector3 axesB[3] = {basisB.getColumn(0), basisB.getColumn(1), basisB.getColumn(2)};
    // Points from B's anchor to A's, so a positive offset needs a negative velocity to close it.
    const btVector3 d = pA - pB;

    // ---- linear ----
    btVector3 limited(0, 0, 0);
    bool anyLimited = false;
    for (int i = 0; i < 3; ++i) {
        btScalar along = d.dot(axesB[i]);
        if (s.linear[i] == JointSettings::Motion::Locked) {
            AddLinearRow(axesB[i], -kLinearErp * fps * along, -kHuge, kHuge, Slot(LinX + i));
        } else if (s.linear[i] == JointSettings::Motion::Limited) {
            // Limited axes share one length, so the anchor may move within a ball, a disc or a
            // segment rather than a box.
            limited += axesB[i] * along;
            anyLimited = true;
        }
    }
    if (anyLimited) {
        btScalar length = limited.length();
        // No row exists inside the limit. An offset of (3, 4, 0) with a limit of 4 gives direction
        // (0.6, 0.8, 0) and an excess of 1; hi = 0 lets the row pull inward only.
        if (length > s.linearLimit && length > btScalar(1e-9))
            AddLinearRow(limited / length, -kLinearErp * fps * (length - s.linearLimit), -kHuge, 0, LinLimit);
    }
    if (s.distanceSpring) {
        btScalar length = d.length();
        if (length > btScalar(1e-6)) {
            btVector3 n = d / length;
            // The tolerance delays the spring but does not shorten its stretch. With maxDistance 2
            // and tolerance 0.1, nothing happens at 2.05, while at 2.2 the error is 0.2.
            if (length > s.maxDistance + s.tolerance)
                AddSoftLinearRow(n, length - s.maxDistance, s.spring, s.damper, -kHuge, 0, Distance);
            else if (length < s.minDistance - s.tolerance)
                AddSoftLinearRow(n, length - s.minDistance, s.spring, s.damper, 0, kHuge, Distance);
        }
    }

    // ---- angular ----
    btQuaternion qj = fB.getRotation().inverse() * fA.getRotation();
    if (qj.w() < 0) qj = -qj;
    // The swing angles are only compared with their limits unless a lock or a swing drive reads them.
    const bool swingLimitedOnly = s.angular[1] == JointSettings::Motion::Limited && s.angular[2] == JointSettings::Motion::Limited &&
                                  !(!s.slerp && (s.twistDrive.active() || s.swingDrive.active()));
    btScalar angles[3];
    // The smaller limit is passed so that a swing reported as zero is within both.
    DecomposeTwistSwing(qj, angles[0], angles[1], angles[2], swingLimitedOnly ? std::min(s.swingLimitY, s.swingLimitZ) : btScalar(0));
    const btVector3 twistAxis = fA.getBasis().getColumn(0);
    // The relative rotation is swing * twist, so the twist turns about A's own x axis while the
    // swing is measured in B's frame.
    const btVector3 angAxes[3] = {twistAxis, axesB[1], axesB[2]};
    _twist = angles[0];
    _twistRate = twistAxis.dot(m_rbA.getAngularVelocity() - m_rbB.getAngularVelocity());

    const bool allLocked = s.angular[0] == JointSettings::Motion::Locked && s.angular[1] == JointSettings::Motion::Locked &&
                           s.angular[2] == JointSettings::Motion::Locked;
    if (allLocked) {
        // Fully locked: correct the whole relative rotation, not its twist/swing parts.
        btVector3 rv = RotationVector(qj);
        for (int i = 0; i < 3; ++i) AddAngularRow(axesB[i], -kAngularErp * fps * rv[i], -kHuge, kHuge, Slot(AngX + i));
    } else {
        for (int i = 0; i < 3; ++i) {
            const btScalar a = angles[i];
            if (s.angular[i] == JointSettings::Motion::Locked) {
                AddAngularRow(angAxes[i], -kAngularErp * fps * a, -kHuge, kHuge, Slot(AngX + i));
            } else if (s.angular[i] == JointSettings::Motion::Limited) {
                btScalar low = i == 0 ? s.twistLow : -(i == 1 ? s.swingLimitY : s.swingLimitZ);
                btScalar high = i == 0 ? s.twistHigh : (i == 1 ? s.swingLimitY : s.swingLimitZ);
                // Below the lower limit the impulse may only raise the angle, above the upper one
                // only reduce it. Between them no row is added, so the slot goes inactive and the
                // next contact with the limit starts from zero.
                if (a < low) AddAngularRow(angAxes[i], -kAngularErp * fps * (a - low), 0, kHuge, Slot(AngX + i));
                else if (a > high) AddAngularRow(angAxes[i], -kAngularErp * fps * (a - high), -kHuge, 0, Slot(AngX + i));
            }
        }
    }

    // ---- drives ----
    const btQuaternion target = ToBt(s.targetRotation);
    const btVector3 targetSpin(s.targetAngularVelocity.x, s.targetAngularVelocity.y, s.targetAngularVelocity.z);
    if (s.slerp && s.slerpDrive.active()) {
        // Error of the relative rotation from the goal (the inverse of targetRotation), in the
        // connected body's joint frame.
        btVector3 errorJoint = RotationVector(qj * target);
        bool anyLocked = s.angular[0] == JointSettings::Motion::Locked || s.angular[1] == JointSettings::Motion::Locked ||
                         s.angular[2] == JointSettings::Motion::Locked;
        // With a locked axis the drive keeps to the free axes, so it does not work against the
        // lock; the maximum force then applies to each axis separately.
        if (anyLocked) {
            for (int i = 0; i < 3; ++i)
                if (s.angular[i] != JointSettings::Motion::Locked)
                    AddDriveRow(axesB[i], errorJoint[i], targetSpin[i], s.slerpDrive, Slot(Drive0 + i));
        } else {
            // Rows along the error and across it, so that the maximum force bounds the turn as a whole.
            btVector3 error = basisB * errorJoint;
            btVector3 spin = basisB * targetSpin;
            btScalar angle = error.length();
            // At the goal the error has no direction, and any unit axis will do.
            btVector3 e0 = angle > btScalar(1e-7) ? error / angle : axesB[0];
            btVector3 e1, e2;
            btPlaneSpace1(e0, e1, e2);
            AddDriveRow(e0, angle, spin.dot(e0), s.slerpDrive, Drive0);
            // The whole position error lies along e0, so the two rows across it only steer the
            // spin towards its target.
            AddDriveRow(e1, 0, spin.dot(e1), s.slerpDrive, Drive1);
            AddDriveRow(e2, 0, spin.dot(e2), s.slerpDrive, Drive2);
        }
    } else if (!s.slerp && (s.twistDrive.active() || s.swingDrive.active())) {
        btScalar goal[3];
        btQuaternion wanted = target.inverse();
        // Same sign choice as for qj, so that goal and current rotation are split alike.
        if (wanted.w() < 0) wanted = -wanted;
        DecomposeTwistSwing(wanted, goal[0], goal[1], goal[2]);
        // Two twists can differ by nearly two half turns: 3.0 against -3.0 gives 6.0, wrapped to
        // -0.283, the short way.
        if (s.angular[0] != JointSettings::Motion::Locked)
            AddDriveRow(angAxes[0], WrapAngle(angles[0] - goal[0]), targetSpin[0], s.twistDrive, Drive0);
        for (int i = 1; i < 3; ++i)
            if (s.angular[i] != JointSettings::Motion::Locked)
                AddDriveRow(angAxes[i], angles[i] - goal[i], targetSpin[i], s.swingDrive, Slot(Drive0 + i));
    }

    // A motor pushing into an engaged twist limit would only fight it.
    bool motorBlocked = false;
    // A limited twist has an AngX row only while a limit is engaged; hi = 0 marks the upper limit
    // and lo = 0 the lower.
    for (int i = 0; i < _rowCount; ++i)
        if (_rows[i].slot == AngX && s.angular[0] == JointSettings::Motion::Limited)
            motorBlocked = (s.motorVelocity > 0 && _rows[i].hi == 0) || (s.motorVelocity < 0 && _rows[i].lo == 0);
    if (s.motor && !motorBlocked && s.angular[0] != JointSettings::Motion::Locked) {
        btScalar bound = std::min(btScalar(s.motorMaxForce) * timeStep, kHuge);
        btScalar lo = -bound, hi = bound;
        // With one bound at zero the motor can speed the hinge up but does not brake it when it
        // already turns faster than motorVelocity.
        if (s.motorFreeSpin) {
            // Only ever push the hinge along the motor's direction.
            if (s.motorVelocity >= 0) lo = 0;
            else hi = 0;
        }
        // The motor is a plain velocity target with a capped impulse; no position is fed back.
        AddAngularRow(twistAxis, s.motorVelocity, lo, hi, Motor);
    }
}

// Reports the row count and saves warm start, soft row and slot for each row, because the scratch
// is overwritten by the next joint prepared on this thread.
void JointConstraint::getInfo1(btConstraintInfo1* info) {
    Prepare();
    for (int i = 0; i < _rowCount; ++i) _state[i] = {_rows[i].warm, _rows[i].softRow, _rows[i].slot};
    if (_rowCount == 0) {
        // Nothing to solve, so nothing is stored after the step: forget the old impulses here.
        for (bool& active : _slotActive) active = false;
        _force.setZero();
        _torque.setZero();
    }
    info->m_numConstraintRows = _rowCount;
    info->nub = 0;
}

void JointConstraint::getInfo2(btConstraintInfo2* info) {
    // Bullet's own conversion asks for every joint's row count before any rows: prepare again
    // (the same rows, from the same state) into this thread's scratch.
    Prepare();
    const int skip = info->rowskip;
    for (int i = 0; i < _rowCount; ++i) {
        const Row& r = _rows[i];
        // rowskip is the distance in scalars between one row and the next in Bullet's arrays.
        const int o = i * skip;
        for (int k = 0; k < 3; ++k) {
            info->m_J1linearAxis[o + k] = r.linA[k];
            info->m_J1angularAxis[o + k] = r.angA[k];
            info->m_J2linearAxis[o + k] = r.linB[k];
            info->m_J2angularAxis[o + k] = r.angB[k];
        }
        info->m_constraintError[o] = r.error;
        info->cfm[o] = r.cfm;
        info->m_lowerLimit[o] = r.lo;
        info->m_upperLimit[o] = r.hi;
    }
}

// Fills Bullet's solver rows directly, without getInfo2. It reads the scratch, so this joint's
// Prepare must be the last one run on this thread, and `out` needs room for each row. Applied
// impulses start at zero; the warm start values are not used here.
void JointConstraint::WriteSolverRows(btSolverConstraint* out, int bodyIdA, int bodyIdB, const btSolverBody& a,
                                      const btSolverBody& b, const btContactSolverInfo& info, int iterations) const {
    const btScalar threshold = getBreakingImpulseThreshold();
    const btMatrix3x3& invInertiaA = m_rbA.getInvInertiaTensorWorld();
    const btMatrix3x3& invInertiaB = m_rbB.getInvInertiaTensorWorld();
    const btScalar invMassA = m_rbA.getInvMass(), invMassB = m_rbB.getInvMass();
    const btVector3 zero(0, 0, 0);
    const btVector3 forceA = a.m_originalBody ? a.m_externalForceImpulse : zero;
    const btVector3 torqueA = a.m_originalBody ? a.m_externalTorqueImpulse : zero;
    const btVector3 forceB = b.m_originalBody ? b.m_externalForceImpulse : zero;
    const btVector3 torqueB = b.m_originalBody ? b.m_externalTorqueImpulse : zero;
    const btVector3 velocityA = m_rbA.getLinearVelocity() + forceA, spinA = m_rbA.getAngularVelocity() + torqueA;
    const btVector3 velocityB = m_rbB.getLinearVelocity() + forceB, spinB = m_rbB.getAngularVelocity() + torqueB;
    for (int i = 0; i < _rowCount; ++i) {
        const Row& r = _rows[i];
        btSolverConstraint& c = out[i];
        c.m_relpos1CrossNormal.setValue(r.angA.x(), r.angA.y(), r.angA.z());
        c.m_contactNormal1.setValue(r.linA.x(), r.linA.y(), r.linA.z());
        c.m_relpos2CrossNormal.setValue(r.angB.x(), r.angB.y(), r.angB.z());
        c.m_contactNormal2.setValue(r.linB.x(), r.linB.y(), r.linB.z());
        c.m_appliedPushImpulse = 0;
        c.m_appliedImpulse = 0;
        c.m_friction = 0;
        c.m_cfm = r.cfm;
        // Caps the impulse at the breaking threshold: with a threshold of 50, -kHuge becomes -50,
        // while a one-sided bound of 0 stays.
        c.m_lowerLimit = r.lo <= -threshold ? -threshold : r.lo;
        c.m_upperLimit = r.hi >= threshold ? threshold : r.hi;
        c.m_rhsPenetration = 0;
        // The field is an untyped pointer that Bullet reads back as a btTypedConstraint, so the
        // cast must go through that base.
        c.m_originalContactPoint = static_cast<btTypedConstraint*>(const_cast<JointConstraint*>(this));
        c.m_overrideNumSolverIterations = iterations;
        c.m_frictionIndex = 0;
        c.m_solverBodyIdA = bodyIdA;
        c.m_solverBodyIdB = bodyIdB;

        // As btSequentialImpulseConstraintSolver::convertJoint finishes a row.
        const btVector3 iMJaA = invInertiaA * c.m_relpos1CrossNormal;
        const btVector3 iMJaB = invInertiaB * c.m_relpos2CrossNormal;
        // Spin change per unit of impulse; the angular factor removes the axes a body is not
        // allowed to turn about.
        c.m_angularComponentA = iMJaA * m_rbA.getAngularFactor();
        c.m_angularComponentB = iMJaB * m_rbB.getAngularFactor();
        const btVector3 iMJlA = c.m_contactNormal1 * invMassA;
        const btVector3 iMJlB = c.m_contactNormal2 * invMassB;
        btScalar sum = iMJlA.dot(c.m_contactNormal1);
        sum += iMJaA.dot(c.m_relpos1CrossNormal);
        sum += iMJlB.dot(c.m_contactNormal2);
        sum += iMJaB.dot(c.m_relpos2CrossNormal);
        const btScalar fsum = btFabs(sum);
        // A row that can move neither body gets a zero inverse, and so a zero right side instead
        // of a division by zero.
        c.m_jacDiagABInv = fsum > SIMD_EPSILON ? btScalar(1.f) / sum : btScalar(0.f);

        const btScalar vel1Dotn = c.m_contactNormal1.dot(velocityA) + c.m_relpos1CrossNormal.dot(spinA);
        const btScalar vel2Dotn = c.m_contactNormal2.dot(velocityB) + c.m_relpos2CrossNormal.dot(spinB);
        const btScalar relativeVelocity = vel1Dotn + vel2Dotn;
        const btScalar restitution = 0.f;
        const btScalar velocityError = restitution - relativeVelocity * info.m_damping;
        const btScalar penetrationImpulse = r.error * c.m_jacDiagABInv;
        const btScalar velocityImpulse = velocityError * c.m_jacDiagABInv;
        // The impulse that would bring the row to its target velocity by itself: target 0.24,
        // present velocity 0.04, damping 1 and sum 2 give 0.1.
        c.m_rhs = penetrationImpulse + velocityImpulse;
    }
}

// Must be called with row 0 first, as that clears the sums and slots of the step before. Slots
// without a row this step then stay inactive and give no warm start later.
void JointConstraint::StoreImpulse(int row, const btSolverConstraint& solved) {
    if (row < 0 || row >= _rowCount) return;
    if (row == 0) {
        for (bool& active : _slotActive) active = false;
        _linearSum.setZero();
        _angularSum.setZero();
    }
    // The pool row holds this row's Jacobian on body A as it was handed over.
    const btScalar impulse = solved.m_appliedImpulse;
    // Read from _state, since by now the scratch may hold another joint's rows.
    const Slot slot = _state[row].slot;
    _slotImpulse[slot] = impulse;
    _slotActive[slot] = true;
    _linearSum += solved.m_contactNormal1 * impulse;
    // A linear row's angular part is the anchor's lever arm, not a torque of the joint.
    if (solved.m_contactNormal1.isZero()) _angularSum += solved.m_relpos1CrossNormal * impulse;
}

// Call after the last StoreImpulse. Impulse over step length is the mean force on body A: 0.5 over
// 0.02 s gives 25.
void JointConstraint::FinishStore() {
    _force = _linearSum / timeStep;
    _torque = _angularSum / timeStep;
    _solved = true;
}

} // namespace engine
