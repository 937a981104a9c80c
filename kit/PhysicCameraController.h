#pragma once
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "kit/pid/PidController3.h"
#include "kit/pid/PidControllerRotation.h"
#include "kit/pid/PidSettings.h"

namespace engine {
class Camera;
class Rigidbody;
class Transform;
} // namespace engine

namespace Tovik {

/// Moves a camera as a physical body: PID forces push the body toward a goal position and PID
/// torques turn it toward a goal rotation, and after each physics step the camera (or a chosen
/// object) is placed on the body, so it follows smoothly and is stopped by colliders.
class PhysicCameraController : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> rigidbody;
    PidSettings positionPid{1, 0.1f, 0.05f};
    PidSettings rotationPid{1, 0.1f, 0.05f};
    engine::Ref<engine::Camera> camera;
    /// Placed on the body after each step; the camera's own transform when empty.
    engine::Ref<engine::Transform> controlTransform;
    engine::Vector3 upVectorHint = engine::Vector3::up;
    engine::Vector3 positionGoal;
    engine::Quaternion rotationGoal = engine::Quaternion::identity;

    /// Goals at the camera; fresh controllers.
    void ManualStart();
    /// Goals that frame every point inside the margins with the camera looking along `forward`.
    /// An empty list leaves the goal at the camera; margins that leave no room change nothing (logged).
    void FitByMove(engine::Vector3 forward, float topMargin, float bottomMargin, float leftMargin, float rightMargin,
                   std::span<const engine::Vector3> points);
    /// One physics step toward the goals.
    void ManualFixedUpdate(float deltaTime);
    /// Jumps to the goals and starts the controllers without history.
    void Converge();
    void SetUpVectorHint(engine::Vector3 v) { upVectorHint = v; }
    /// The controllers use these gains from now on (null keeps the current ones).
    void OverridePidSettings(std::shared_ptr<PidSettings> position, std::shared_ptr<PidSettings> rotation);
    /// The controllers use `positionPid` and `rotationPid` again.
    void ResetPidSettings();

    PidController3* positionController() { return _positionController.get(); }
    PidControllerRotation* rotationController() { return _rotationController.get(); }
    /// The force and torque of the last step (for tests and the demo's overlay).
    engine::Vector3 lastForce() const { return _lastForce; }
    engine::Vector3 lastTorque() const { return _lastTorque; }

    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void PlaceControlled(engine::Vector3 position, engine::Quaternion rotation);

    std::vector<engine::Vector3> _tmpPoints;
    std::unique_ptr<PidController3> _positionController;
    std::unique_ptr<PidControllerRotation> _rotationController;
    // The scene settings as the controllers share them; refreshed from the fields every step.
    std::shared_ptr<PidSettings> _positionShared, _rotationShared;
    bool _overridden = false;
    engine::Vector3 _lastForce, _lastTorque;
};

} // namespace Tovik
