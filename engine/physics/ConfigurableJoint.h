#pragma once
#include "engine/core/Quaternion.h"
#include "engine/physics/Joint.h"

namespace engine {

/// A joint whose six axes are each locked, limited or free, with a rotation drive toward
/// `targetRotation`. Joint space: x along `axis`, y along `secondaryAxis`, z = x × y.
class ConfigurableJoint final : public Joint {
public:
    enum class Motion { Locked = 0, Limited = 1, Free = 2 };
    enum class RotationDriveMode {
        XYAndZ = 0,  ///< twist about x by angularXDrive, swing about y and z by angularYZDrive
        Slerp = 1,   ///< one drive along the shortest turn, slerpDrive
    };
    enum class ProjectionMode {
        None = 0,
        PositionAndRotation = 1,  ///< a joint stretched past the projection distance or angle is snapped back
    };

    Vector3 secondaryAxis{0, 1, 0};
    Motion xMotion = Motion::Free;
    Motion yMotion = Motion::Free;
    Motion zMotion = Motion::Free;
    Motion angularXMotion = Motion::Free;
    Motion angularYMotion = Motion::Free;
    Motion angularZMotion = Motion::Free;
    /// How far (world units) the anchors may part on the limited linear axes.
    SoftJointLimit linearLimit;
    SoftJointLimit lowAngularXLimit;    ///< degrees, <= 0
    SoftJointLimit highAngularXLimit;   ///< degrees, >= 0
    SoftJointLimit angularYLimit;       ///< degrees, symmetric
    SoftJointLimit angularZLimit;       ///< degrees, symmetric
    RotationDriveMode rotationDriveMode = RotationDriveMode::XYAndZ;
    JointDrive angularXDrive;
    JointDrive angularYZDrive;
    JointDrive slerpDrive;
    /// The drives' goal in joint space, relative to the rest pose. It is the inverse of the turn
    /// wanted: identity holds the rest pose, AngleAxis(-30, x) asks for +30 degrees of twist.
    Quaternion targetRotation;
    /// rad/s in joint space; the drives' dampers pull the relative spin toward it.
    Vector3 targetAngularVelocity;
    ProjectionMode projectionMode = ProjectionMode::None;
    float projectionDistance = 0.1f;    ///< world units
    float projectionAngle = 180;        ///< degrees

protected:
    Vector3 secondaryAxisForFrame() const override { return secondaryAxis; }
    void FillSettings(JointSettings& settings) const override;
};

} // namespace engine
