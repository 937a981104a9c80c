/*
 * Lists the fields of the joint value types for reflection, so that joints can reflect them as
 * fields of their own. Some numbers carry a range and others none, so code that reads the latter
 * must cope with odd values itself.
 */
#include "engine/physics/JointTypes.h"

#include "engine/physics/PhysicsLimits.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void JointDrive::Reflect(FieldList<JointDrive>& fields) {
    fields.Field("positionSpring", &JointDrive::positionSpring).Range(0, kMaxSpring)
        .Field("positionDamper", &JointDrive::positionDamper).Range(0, kMaxSpring)
        .Field("maximumForce", &JointDrive::maximumForce).Range(0, kMaxBreakForce)
        .Field("useAcceleration", &JointDrive::useAcceleration);
}

void SoftJointLimit::Reflect(FieldList<SoftJointLimit>& fields) {
    fields.Field("limit", &SoftJointLimit::limit)
        .Field("bounciness", &SoftJointLimit::bounciness)
        .Field("contactDistance", &SoftJointLimit::contactDistance);
}

// Nothing here ties min to max, so they may arrive reversed; HingeJoint::FillSettings sorts them.
void JointLimits::Reflect(FieldList<JointLimits>& fields) {
    fields.Field("min", &JointLimits::min)
        .Field("max", &JointLimits::max)
        .Field("bounciness", &JointLimits::bounciness)
        .Field("bounceMinVelocity", &JointLimits::bounceMinVelocity)
        .Field("contactDistance", &JointLimits::contactDistance);
}

// The speed's range is symmetric because its sign picks the turning direction. The force has no
// range, and HingeJoint::FillSettings raises a negative one to 0.
void JointMotor::Reflect(FieldList<JointMotor>& fields) {
    fields.Field("targetVelocity", &JointMotor::targetVelocity).Range(-kMaxSpeed, kMaxSpeed).Field("force", &JointMotor::force).Field("freeSpin", &JointMotor::freeSpin);
}

void JointSpring::Reflect(FieldList<JointSpring>& fields) {
    fields.Field("spring", &JointSpring::spring).Range(0, kMaxSpring).Field("damper", &JointSpring::damper).Range(0, kMaxSpring).Field("targetPosition", &JointSpring::targetPosition);
}

} // namespace engine
