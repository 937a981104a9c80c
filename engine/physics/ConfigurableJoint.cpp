/*
 * Translates the joint's authored fields into the JointSettings that the physics side works from.
 * FillSettings is the single path: it maps the motions and drives through the two ToSettings
 * helpers, converts angles from degrees to radians, and brings limits into a usable form, so odd
 * input is corrected here without a message.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/bullet/JointSettings.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(ConfigurableJoint) {
    type.Base<Joint>()
        .Field("secondaryAxis", &ConfigurableJoint::secondaryAxis)
        .Field("xMotion", &ConfigurableJoint::xMotion)
        .Field("yMotion", &ConfigurableJoint::yMotion)
        .Field("zMotion", &ConfigurableJoint::zMotion)
        .Field("angularXMotion", &ConfigurableJoint::angularXMotion)
        .Field("angularYMotion", &ConfigurableJoint::angularYMotion)
        .Field("angularZMotion", &ConfigurableJoint::angularZMotion)
        .Field("linearLimit", &ConfigurableJoint::linearLimit)
        .Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
        .Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
        .Field("angularYLimit", &ConfigurableJoint::angularYLimit)
        .Field("angularZLimit", &ConfigurableJoint::angularZLimit)
        .Field("rotationDriveMode", &ConfigurableJoint::rotationDriveMode)
        .Field("angularXDrive", &ConfigurableJoint::angularXDrive)
        .Field("angularYZDrive", &ConfigurableJoint::angularYZDrive)
        .Field("slerpDrive", &ConfigurableJoint::slerpDrive)
        .Field("targetRotation", &ConfigurableJoint::targetRotation)
        .Field("targetAngularVelocity", &ConfigurableJoint::targetAngularVelocity).Range(-kMaxSpeed, kMaxSpeed)
        .Field("projectionMode", &ConfigurableJoint::projectionMode)
        .Field("projectionDistance", &ConfigurableJoint::projectionDistance)
        .Field("projectionAngle", &ConfigurableJoint::projectionAngle);
}

namespace {
JointSettings::Motion ToSettings(ConfigurableJoint::Motion m) {
    switch (m) {
    case ConfigurableJoint::Motion::Locked: return JointSettings::Motion::Locked;
    case ConfigurableJoint::Motion::Limited: return JointSettings::Motion::Limited;
    // Free is also the result for a value outside the enum.
    default: return JointSettings::Motion::Free;
    }
}

JointSettings::Drive ToSettings(const JointDrive& d) {
    // Negative values become 0. The constant stands first on purpose to keep: std::max returns its
    // first argument when the comparison fails, so NaN becomes 0 too.
    return {std::max(0.0f, d.positionSpring), std::max(0.0f, d.positionDamper), std::max(0.0f, d.maximumForce), d.useAcceleration};
}
} // namespace

void ConfigurableJoint::FillSettings(JointSettings& s) const {
    // Index 0 is x, 1 is y and 2 is z in both arrays; angular 0 is the twist axis and the other
    // two are the swings.
    s.linear[0] = ToSettings(xMotion);
    s.linear[1] = ToSettings(yMotion);
    s.linear[2] = ToSettings(zMotion);
    s.angular[0] = ToSettings(angularXMotion);
    s.angular[1] = ToSettings(angularYMotion);
    s.angular[2] = ToSettings(angularZMotion);
    s.linearLimit = std::max(0.0f, linearLimit.limit);
    float low = lowAngularXLimit.limit * Mathf::Deg2Rad, high = highAngularXLimit.limit * Mathf::Deg2Rad;
    // Sorting lets the two limits be entered in either order: low 30 and high -30 become about
    // -0.524 and 0.524 radians.
    s.twistLow = std::min(low, high);
    s.twistHigh = std::max(low, high);
    // A swing limit is symmetric, so only its size counts: -40 and 40 degrees both give about
    // 0.698.
    s.swingLimitY = std::fabs(angularYLimit.limit) * Mathf::Deg2Rad;
    s.swingLimitZ = std::fabs(angularZLimit.limit) * Mathf::Deg2Rad;
    // All three drives are filled in whichever mode is chosen; this flag tells them apart.
    s.slerp = rotationDriveMode == RotationDriveMode::Slerp;
    s.slerpDrive = ToSettings(slerpDrive);
    s.twistDrive = ToSettings(angularXDrive);
    s.swingDrive = ToSettings(angularYZDrive);
    s.targetRotation = targetRotation.normalized();
    s.targetAngularVelocity = targetAngularVelocity;
    // Any other projection mode turns projection off, though the distance and angle are still
    // filled in.
    s.projection = projectionMode == ProjectionMode::PositionAndRotation;
    s.projectionDistance = std::max(0.0f, projectionDistance);
    s.projectionAngle = std::max(0.0f, projectionAngle) * Mathf::Deg2Rad;
}

} // namespace engine
