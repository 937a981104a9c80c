/*
 * Turns the hinge's fields, which are in degrees, into joint settings in radians, and reads angle
 * and speed back from the live constraint. Only twist, angular axis 0, is left able to turn.
 */
#include "engine/physics/HingeJoint.h"

#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/bullet/JointConstraint.h"
#include "engine/physics/bullet/WorldImpl.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(HingeJoint) {
    type.Base<Joint>()
        .Field("useLimits", &HingeJoint::useLimits)
        .Field("limits", &HingeJoint::limits)
        .Field("useMotor", &HingeJoint::useMotor)
        .Field("motor", &HingeJoint::motor)
        .Field("useSpring", &HingeJoint::useSpring)
        .Field("spring", &HingeJoint::spring);
}

void HingeJoint::FillSettings(JointSettings& s) const {
    for (auto& m : s.linear) m = JointSettings::Motion::Locked;
    s.angular[0] = useLimits ? JointSettings::Motion::Limited : JointSettings::Motion::Free;
    s.angular[1] = s.angular[2] = JointSettings::Motion::Locked;
    // Sorting the pair accepts limits entered in reverse: min 30 and max -45 give -45 to 30
    // degrees, about -0.785 to 0.524 rad.
    s.twistLow = std::min(limits.min, limits.max) * Mathf::Deg2Rad;
    s.twistHigh = std::max(limits.min, limits.max) * Mathf::Deg2Rad;
    if (useSpring) {
        // A negative spring or damper counts as 0, and the drive's torque is unbounded.
        s.twistDrive = {std::max(0.0f, spring.spring), std::max(0.0f, spring.damper), kUnlimitedForce, false};
        // The drive's goal is written as the inverse of the wanted turn.
        s.targetRotation = Quaternion::AngleAxis(-spring.targetPosition, Vector3::right);
    }
    if (useMotor) {
        s.motor = true;
        s.motorVelocity = motor.targetVelocity * Mathf::Deg2Rad;
        s.motorMaxForce = std::max(0.0f, motor.force);
        s.motorFreeSpin = motor.freeSpin;
    }
}

// Gives 0 while the joint has no record or the record no constraint, so 0 need not mean the rest
// pose.
float HingeJoint::angle() const {
    const JointRecord* r = record();
    return r && r->constraint ? float(r->constraint->twistAngle()) * Mathf::Rad2Deg : 0;
}

float HingeJoint::velocity() const {
    const JointRecord* r = record();
    return r && r->constraint ? float(r->constraint->twistRate()) * Mathf::Rad2Deg : 0;
}

} // namespace engine
