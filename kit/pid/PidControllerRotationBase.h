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
    PidControllerRotationBase(std::shared_ptr<PidSettings> settings, engine::Quaternion localToNatural);
    virtual ~PidControllerRotationBase() = default;

    /// x + 2π below −π, x − 2π above π, else x (a single wrap).
    static float NormalizeRadian(float x);
    PidController1& controller() { return _controller; }

protected:
    enum class Axis { Pitch, Yaw, Roll };
    /// The world-space torque about the axis toward the goal direction (forward for pitch and yaw,
    /// up for roll). Zero (logged) for a rotation or direction that is not finite.
    engine::Vector3 UpdateAbout(Axis axis, engine::Quaternion q, engine::Vector3 goalDirection, float deltaTime);

    PidController1 _controller;
    /// Turns the body's local frame into the frame in which the controller measures.
    engine::Quaternion localToNatural = engine::Quaternion::identity;
};

/// Turns about the body's x axis so its forward meets the goal's forward.
class PidControllerPitch final : public PidControllerRotationBase {
public:
    explicit PidControllerPitch(std::shared_ptr<PidSettings> settings)
        : PidControllerRotationBase(std::move(settings), engine::Quaternion::identity) {}
    PidControllerPitch(std::shared_ptr<PidSettings> settings, engine::Quaternion localToNatural)
        : PidControllerRotationBase(std::move(settings), localToNatural) {}
    engine::Vector3 Update(engine::Quaternion x, engine::Quaternion r, float deltaTime) {
        return UpdateAbout(Axis::Pitch, x, r * engine::Vector3::forward, deltaTime);
    }
    engine::Vector3 Update(engine::Quaternion q, engine::Vector3 forwardWorld, float deltaTime) {
        return UpdateAbout(Axis::Pitch, q, forwardWorld, deltaTime);
    }
};

/// Turns about the body's y axis so its forward meets the goal's forward.
class PidControllerYaw final : public PidControllerRotationBase {
public:
    explicit PidControllerYaw(std::shared_ptr<PidSettings> settings)
        : PidControllerRotationBase(std::move(settings), engine::Quaternion::identity) {}
    PidControllerYaw(std::shared_ptr<PidSettings> settings, engine::Quaternion localToNatural)
        : PidControllerRotationBase(std::move(settings), localToNatural) {}
    engine::Vector3 Update(engine::Quaternion x, engine::Quaternion r, float deltaTime) {
        return UpdateAbout(Axis::Yaw, x, r * engine::Vector3::forward, deltaTime);
    }
    engine::Vector3 Update(engine::Quaternion q, engine::Vector3 forwardWorld, float deltaTime) {
        return UpdateAbout(Axis::Yaw, q, forwardWorld, deltaTime);
    }
};

/// Turns about the body's z axis so its up meets the goal's up.
class PidControllerRoll final : public PidControllerRotationBase {
public:
    explicit PidControllerRoll(std::shared_ptr<PidSettings> settings)
        : PidControllerRotationBase(std::move(settings), engine::Quaternion::identity) {}
    PidControllerRoll(std::shared_ptr<PidSettings> settings, engine::Quaternion localToNatural)
        : PidControllerRotationBase(std::move(settings), localToNatural) {}
    engine::Vector3 Update(engine::Quaternion x, engine::Quaternion r, float deltaTime) {
        return UpdateAbout(Axis::Roll, x, r * engine::Vector3::up, deltaTime);
    }
    engine::Vector3 Update(engine::Quaternion q, engine::Vector3 upWorld, float deltaTime) {
        return UpdateAbout(Axis::Roll, q, upWorld, deltaTime);
    }
};

} // namespace Tovik
