// Joints in the world: building their constraint from the rest pose, per-step settings,
// and projection.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/JointConstraint.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

namespace {
/// The rotation that maps joint space to a body's local space: x = axis, y = secondary made
/// perpendicular, z = x × y.
btMatrix3x3 JointBasis(Vector3 axis, Vector3 secondary) {
    btVector3 x = ToBt(axis);
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = ToBt(secondary);
    y -= x * x.dot(y);
    if (y.length2() < 1e-12f) {
        btVector3 unused;
        btPlaneSpace1(x, y, unused);
    }
    y.normalize();
    btVector3 z = x.cross(y);
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

btTransform TransformFrame(const Transform& t) { return MakeTransform(t.rotation(), t.position()); }

/// Whether the joint's frames are turned so little against each other that the twist-swing
/// decomposition of projection cannot find anything to correct. The twist and the swing are each
/// at most the whole angle between the frames, which the trace of B⁻¹A gives without any
/// decomposition: when that angle keeps every limited axis inside its limits and the locked ones
/// within the projection angle, projection would leave the body where it is.
bool WithinAngularProjection(const JointSettings& s, const btMatrix3x3& basisB, const btMatrix3x3& basisA) {
    btScalar trace = 0;
    for (int r = 0; r < 3; ++r) trace += basisB[r].dot(basisA[r]);
    // A generous allowance for rounding in the frames and in the decomposition.
    const btScalar cosine = std::max(btScalar(-1), (trace - 1) * btScalar(0.5) - btScalar(1e-5));
    const btScalar angle = std::acos(std::min(btScalar(1), cosine)) + btScalar(1e-4);
    btScalar lockedTwist = 0, lockedSwing = 0;
    for (int i = 0; i < 3; ++i) {
        if (s.angular[i] == JointSettings::Motion::Locked) {
            (i == 0 ? lockedTwist : lockedSwing) = angle;
        } else if (s.angular[i] == JointSettings::Motion::Limited) {
            const btScalar low = i == 0 ? s.twistLow : -(i == 1 ? s.swingLimitY : s.swingLimitZ);
            const btScalar high = i == 0 ? s.twistHigh : (i == 1 ? s.swingLimitY : s.swingLimitZ);
            if (low > -angle || high < angle) return false;
        }
    }
    // The swing's two components together are at most the swing angle.
    return std::sqrt(lockedTwist * lockedTwist + lockedSwing * lockedSwing) <= s.projectionAngle;
}
} // namespace

void PhysicsWorld::Impl::DropConstraint(JointRecord& j) {
    if (j.constraint && j.inWorld) world.removeConstraint(j.constraint.get());
    j.inWorld = false;
    if (j.a) std::erase(j.a->joints, &j);
    if (j.b) std::erase(j.b->joints, &j);
    j.a = j.b = nullptr;
    j.constraint.reset();
}

void PhysicsWorld::Impl::BuildJoint(JointRecord& j) {
    Joint& joint = *j.joint;
    Rigidbody* rbA = joint.GetComponent<Rigidbody>();
    if (!rbA || !rbA->_record || !rbA->_record->object.inWorld) return;
    Rigidbody* rbB = joint.connectedBody.get();
    j.connectedId = joint.connectedBody.id();
    if (j.connectedId && !rbB) {
        j.limp = true;
        return;
    }
    if (rbB == rbA) rbB = nullptr;
    if (rbB && (!rbB->_record || !rbB->_record->object.inWorld)) return;
    j.limp = false;

    const Transform& ta = rbA->transform();
    btMatrix3x3 basis = JointBasis(joint.axis, joint.secondaryAxisForFrame());
    j.frameA = btTransform(basis, ToBt(Vector3::Scale(joint.anchor, ta.lossyScale())));
    const btTransform placed = TransformFrame(ta) * j.frameA;
    if (rbB) {
        const Transform& tb = rbB->transform();
        j.frameB = TransformFrame(tb).inverse() * placed;
        if (!joint.autoConfigureConnectedAnchor) {
            j.frameB.setOrigin(ToBt(Vector3::Scale(joint.connectedAnchor, tb.lossyScale())));
        } else {
            Vector3 s = tb.lossyScale();
            Vector3 o = FromBt(j.frameB.getOrigin());
            joint.connectedAnchor = {s.x != 0 ? o.x / s.x : 0, s.y != 0 ? o.y / s.y : 0, s.z != 0 ? o.z / s.z : 0};
        }
    } else {
        j.frameB = placed;
        if (!joint.autoConfigureConnectedAnchor) j.frameB.setOrigin(ToBt(joint.connectedAnchor));
        else joint.connectedAnchor = FromBt(placed.getOrigin());
    }
    j.anchor = joint.anchor;
    j.axis = joint.axis;
    j.secondary = joint.secondaryAxisForFrame();
    j.connectedAnchor = joint.connectedAnchor;
    j.autoConfigure = joint.autoConfigureConnectedAnchor;
    j.enableCollision = joint.enableCollision;

    j.a = rbA->_record;
    j.b = rbB ? rbB->_record : nullptr;
    btRigidBody& bodyB = j.b ? *j.b->body : btTypedConstraint::getFixedBody();
    j.constraint = std::make_unique<JointConstraint>(*j.a->body, bodyB);
    j.framesPlaced = 0;
    j.a->joints.push_back(&j);
    if (j.b) j.b->joints.push_back(&j);
    world.addConstraint(j.constraint.get(), !joint.enableCollision);
    j.inWorld = true;
    j.a->body->activate(true);
    if (j.b) j.b->body->activate(true);
}

bool PhysicsWorld::Impl::UpdateJointStructure(JointRecord& j) {
    Joint& joint = *j.joint;
    if (j.constraint || j.limp) {
        bool edited = joint.connectedBody.id() != j.connectedId || joint.anchor != j.anchor || joint.axis != j.axis ||
                      joint.secondaryAxisForFrame() != j.secondary ||
                      joint.autoConfigureConnectedAnchor != j.autoConfigure || joint.enableCollision != j.enableCollision ||
                      (!j.autoConfigure && joint.connectedAnchor != j.connectedAnchor);
        if (edited) {
            DropConstraint(j);
            j.limp = false;
        } else if (j.constraint && j.connectedId && !joint.connectedBody.get()) {
            // The connected body was destroyed: the joint holds nothing any more.
            DropConstraint(j);
            j.limp = true;
        }
    }
    if (j.limp) return false;
    if (!j.constraint) BuildJoint(j);
    return j.constraint != nullptr;
}

bool PhysicsWorld::Impl::UpdateJointSettings(JointRecord& j, float dt) {
    JointConstraint& c = *j.constraint;
    JointSettings settings;
    j.joint->FillSettings(settings);
    j.breakForce = j.joint->breakForce;
    j.breakTorque = j.joint->breakTorque;
    const bool changed = !(settings == c.settings);
    if (changed) c.settings = settings;
    c.timeStep = dt;
    // Breaking is ours to decide (by force, not by one row's impulse); Bullet never disables it.
    c.setEnabled(true);
    if (j.framesPlaced != shapesGeneration) {
        c.frameInA = j.frameA;
        c.frameInA.setOrigin(j.frameA.getOrigin() - ToBt(j.a->com));
        c.frameInB = j.frameB;
        if (j.b) c.frameInB.setOrigin(j.frameB.getOrigin() - ToBt(j.b->com));
        j.framesPlaced = shapesGeneration;
    }
    c.BeginStep();
    return changed;
}

void PhysicsWorld::Impl::UpdateJoints(float dt) {
    // Building and dropping constraints changes the world: on this thread, in registration order.
    // Each joint's settings touch only its own constraint: on one thread they are handed over in
    // the same pass, while the joint is at hand; otherwise over the workers.
    liveJoints.clear();
    jointChanged.clear();
    if (!Workers()) {
        for (auto& j : joints)
            if (UpdateJointStructure(*j)) {
                liveJoints.push_back(j.get());
                jointChanged.push_back(UpdateJointSettings(*j, dt));
            }
    } else {
        for (auto& j : joints)
            if (UpdateJointStructure(*j)) liveJoints.push_back(j.get());
        jointChanged.assign(liveJoints.size(), 0);
        ForEachParallel(int(liveJoints.size()), [&](int i) { jointChanged[size_t(i)] = UpdateJointSettings(*liveJoints[size_t(i)], dt); });
    }
    for (size_t i = 0; i < liveJoints.size(); ++i) {
        if (!jointChanged[i]) continue;
        // New goals or limits wake the bodies, as moving them would.
        liveJoints[i]->a->body->activate(true);
        if (liveJoints[i]->b) liveJoints[i]->b->body->activate(true);
    }
}

void PhysicsWorld::Impl::ProjectJoint(JointRecord& j) {
    JointConstraint& c = *j.constraint;
    const JointSettings& s = c.settings;
    if (!s.projection || !j.a || j.a->kinematic()) return;
    btRigidBody& a = *j.a->body;
    const btRigidBody& b = j.b ? *j.b->body : btTypedConstraint::getFixedBody();
    const btTransform fA = a.getCenterOfMassTransform() * c.frameInA;
    const btTransform fB = b.getCenterOfMassTransform() * c.frameInB;
    const btMatrix3x3& basisB = fB.getBasis();

    btVector3 d = fA.getOrigin() - fB.getOrigin();
    btVector3 error(0, 0, 0), limited(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        btVector3 axis = basisB.getColumn(i);
        if (s.linear[i] == JointSettings::Motion::Locked) error += axis * d.dot(axis);
        else if (s.linear[i] == JointSettings::Motion::Limited) limited += axis * d.dot(axis);
    }
    if (limited.length() > s.linearLimit) error += limited - limited.normalized() * s.linearLimit;
    btScalar length = error.length();
    btTransform t = a.getWorldTransform();
    bool moved = false;
    if (length > s.projectionDistance && length > 0) {
        t.setOrigin(t.getOrigin() - error * (1 - s.projectionDistance / length));
        moved = true;
    }

    // The linear part moves the origin only: the frame's basis is still fA's.
    if (WithinAngularProjection(s, basisB, fA.getBasis())) {
        if (moved) {
            a.setWorldTransform(t);
            a.setInterpolationWorldTransform(t);
        }
        return;
    }
    btTransform fA2 = t * c.frameInA;
    btQuaternion qj = fB.getRotation().inverse() * fA2.getRotation();
    if (qj.w() < 0) qj = -qj;
    btScalar angles[3];
    DecomposeTwistSwing(qj, angles[0], angles[1], angles[2]);
    btVector3 violation(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        if (s.angular[i] == JointSettings::Motion::Locked) {
            violation[i] = angles[i];
        } else if (s.angular[i] == JointSettings::Motion::Limited) {
            btScalar low = i == 0 ? s.twistLow : -(i == 1 ? s.swingLimitY : s.swingLimitZ);
            btScalar high = i == 0 ? s.twistHigh : (i == 1 ? s.swingLimitY : s.swingLimitZ);
            if (angles[i] < low) violation[i] = angles[i] - low;
            else if (angles[i] > high) violation[i] = angles[i] - high;
        }
    }
    btScalar angle = violation.length();
    if (angle > s.projectionAngle && angle > 0) {
        btVector3 turn = basisB * (violation * -(1 - s.projectionAngle / angle));
        btScalar turnAngle = turn.length();
        btQuaternion dq(turn / turnAngle, turnAngle);
        btVector3 pivot = fA2.getOrigin();
        t.setOrigin(pivot + quatRotate(dq, t.getOrigin() - pivot));
        t.setRotation(dq * t.getRotation());
        moved = true;
    }
    if (moved) {
        a.setWorldTransform(t);
        a.setInterpolationWorldTransform(t);
    }
}

} // namespace engine
