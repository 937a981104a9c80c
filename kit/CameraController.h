#pragma once
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace Tovik {

/// Moves a camera toward goals (position, look-at target, up, field of view) at a rate, once per
/// frame, for games that place their camera by code; and computes goals that frame points or a sphere.
class CameraController {
public:
    /// Goals and current values start from the camera; `controlTransform` (the camera's own object
    /// or a rig above it) is what is moved, the camera's when null.
    CameraController(engine::Camera* camera, engine::Transform* controlTransform);

    engine::Vector3 PositionGoal;
    engine::Vector3 TargetGoal;
    engine::Vector3 UpVectorGoal;
    float FieldOfViewGoal = 60;  ///< degrees, vertical
    /// Per second. The fraction Stiffness × dt is not clamped: above 1 the camera overshoots.
    float Stiffness = 1;

    /// One smoothing step of `deltaTime` seconds. Goals or times that are not finite are ignored
    /// for this step (logged), so the camera never takes a NaN.
    void ManualUpdate(float deltaTime);
    /// Jumps to the goals.
    void Converge();
    /// Goals so that a camera looking along `forward` sees every point inside the margins.
    void FitByMove(engine::Vector3 forward, float topMargin, float bottomMargin, float leftMargin, float rightMargin,
                   std::span<const engine::Vector3> points);
    /// Goals that frame a sphere between the top and bottom margins.
    void FitByMoveSphere(engine::Vector3 forward, engine::Vector3 center, float radius, float topMargin, float bottomMargin);

    engine::Vector3 position() const { return _position; }
    engine::Vector3 target() const { return _target; }
    engine::Vector3 upVector() const { return _upVector; }

private:
    bool GoalsFinite() const;
    void Place();
    engine::Transform* Control() const;

    engine::Ref<engine::Transform> _controlTransform;
    engine::Ref<engine::Camera> _camera;
    engine::Vector3 _position, _target, _upVector;
    std::vector<engine::Vector3> _tmpPoints;
};

} // namespace Tovik
