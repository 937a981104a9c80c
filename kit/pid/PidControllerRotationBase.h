#pragma once
#include <memory>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "kit/pid/PidController1.h"

namespace Tovik {

/// Turns a body toward a goal direction about one of its own axes with a scalar PID over the
/// angle between them. The derived classes pick the axis.
class PidControllerRotationBase {
public:
    virtual ~PidControllerRotationBase() = default;

    /// x + 2π below −π, x − 2π above π, else x (a single wrap).
    static float NormalizeRadian(float x);
    PidController1& controller() { return _controller; }

    /// The world-space torque toward the goal rotation `r` (its forward for pitch and yaw, its up
    /// for roll) for a body at rotation `x`.
    engine::Vector3 Update(engine::Quaternion x, engine::Quaternion r, float deltaTime) {
        return UpdateAbout(x, r * (_axis == Axis::Roll ? engine::Vector3::up : engine::Vector3::forward), deltaTime);
    }
    /// The same toward a goal direction in world space.
    engine::Vector3 Update(engine::Quaternion q, engine::Vector3 goalDirection, float deltaTime) {
        return UpdateAbout(q, goalDirection, deltaTime);
    }

protected:
    enum class Axis { Pitch, Yaw, Roll };
    PidControllerRotationBase(Axis axis, std::shared_ptr<PidSettings> settings, engine::Quaternion localToNatural);
    /// The world-space torque about the axis toward the goal direction. Zero (logged) for a
    /// rotation or direction that is not finite.
    engine::Vector3 UpdateAbout(engine::Quaternion q, engine::Vector3 goalDirection, float deltaTime);

    PidController1 _controller;
    /// Turns the body's local frame into the frame in which the controller measures.
    engine::Quaternion localToNatural = engine::Quaternion::identity;

private:
    Axis _axis;
};

/// Turns about the body's x axis so its forward meets the goal's forward.
class PidControllerPitch final : public PidControllerRotationBase {
public:
    explicit PidControllerPitch(std::shared_ptr<PidSettings> settings, engine::Quaternion localToNatural = engine::Quaternion::identity)
        : PidControllerRotationBase(Axis::Pitch, std::move(settings), localToNatural) {}
};

/// Turns about the body's y axis so its forward meets the goal's forward.
class PidControllerYaw final : public PidControllerRotationBase {
public:
    explicit PidControllerYaw(std::shared_ptr<PidSettings> settings, engine::Quaternion localToNatural = engine::Quaternion::identity)
        : PidControllerRotationBase(Axis::Yaw, std::move(settings), localToNatural) {}
};

/// Turns about the body's z axis so its up meets the goal's up.
class PidControllerRoll final : public PidControllerRotationBase {
public:
    explicit PidControllerRoll(std::shared_ptr<PidSettings> settings, engine::Quaternion localToNatural = engine::Quaternion::identity)
        : PidControllerRotationBase(Axis::Roll, std::move(settings), localToNatural) {}
};

} // namespace Tovik
