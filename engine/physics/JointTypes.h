#pragma once
#include <limits>

#include "engine/reflect/FieldCodec.h"

namespace engine {

/// "No limit" for forces and torques: joints with it never break, drives with it are unbounded.
inline constexpr float kUnlimitedForce = std::numeric_limits<float>::max();

/// A spring-damper that turns a joint toward its target.
struct JointDrive {
    float positionSpring = 0;             ///< N·m/rad (N/m for linear drives)
    float positionDamper = 0;             ///< N·m·s/rad (N·s/m)
    float maximumForce = kUnlimitedForce; ///< N·m (N): the most the drive applies
    /// Spring and damper act as accelerations (they are scaled by the effective inertia), so the
    /// drive behaves the same whatever the masses.
    bool useAcceleration = false;

    static void Reflect(FieldList<JointDrive>& fields);
};

/// A limit of a configurable joint.
struct SoftJointLimit {
    float limit = 0;            ///< degrees for angular limits, world units for the linear one
    float bounciness = 0;       ///< kept for templates; limits do not bounce
    float contactDistance = 0;  ///< kept for templates; limits engage exactly at `limit`

    static void Reflect(FieldList<SoftJointLimit>& fields);
};

/// The angle range of a hinge.
struct JointLimits {
    float min = 0;              ///< degrees
    float max = 0;              ///< degrees
    float bounciness = 0;       ///< kept for templates
    float bounceMinVelocity = 0.2f;
    float contactDistance = 0;

    static void Reflect(FieldList<JointLimits>& fields);
};

/// A hinge motor: drives the hinge at a speed with a bounded torque.
struct JointMotor {
    float targetVelocity = 0;   ///< degrees per second
    float force = 0;            ///< N·m
    bool freeSpin = false;      ///< the motor only speeds the hinge up, never brakes it

    static void Reflect(FieldList<JointMotor>& fields);
};

/// A hinge spring toward an angle.
struct JointSpring {
    float spring = 0;           ///< N·m/rad
    float damper = 0;           ///< N·m·s/rad
    float targetPosition = 0;   ///< degrees

    static void Reflect(FieldList<JointSpring>& fields);
};

} // namespace engine
