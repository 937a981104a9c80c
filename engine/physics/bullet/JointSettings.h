#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/JointTypes.h"

namespace engine {

/// What a joint asks of the solver in one step; every joint type fills it from its fields.
/// Angles are radians, distances world units.
struct JointSettings {
    enum class Motion : unsigned char { Locked, Limited, Free };
    struct Drive {
        float spring = 0;
        float damper = 0;
        float maxForce = kUnlimitedForce;
        bool acceleration = false;
        bool active() const { return spring > 0 || damper > 0; }
        bool operator==(const Drive&) const = default;
    };

    Motion linear[3] = {Motion::Free, Motion::Free, Motion::Free};
    Motion angular[3] = {Motion::Free, Motion::Free, Motion::Free};  ///< twist (x), swing y, swing z
    float linearLimit = 0;
    float twistLow = 0;
    float twistHigh = 0;
    float swingLimitY = 0;
    float swingLimitZ = 0;

    bool slerp = false;
    Drive slerpDrive;
    Drive twistDrive;
    Drive swingDrive;
    /// Inverse of the relative turn wanted, joint space.
    Quaternion targetRotation;
    Vector3 targetAngularVelocity;

    bool motor = false;
    float motorVelocity = 0;
    float motorMaxForce = 0;
    bool motorFreeSpin = false;

    bool distanceSpring = false;
    float minDistance = 0;
    float maxDistance = 0;
    float tolerance = 0;
    float spring = 0;
    float damper = 0;

    bool projection = false;
    float projectionDistance = 0;
    float projectionAngle = 0;

    bool operator==(const JointSettings&) const = default;
};

} // namespace engine
