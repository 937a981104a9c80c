/*
 * Eases a camera toward public goals and computes goals that frame points or a sphere. Callers set
 * the goals directly or through the fit methods, which move nothing themselves. ManualUpdate then
 * takes one step of the private position, target and up vector, while Converge copies the goals
 * outright. Both hand the result to Place, which writes it to the control transform; the field of
 * view goes straight to the camera. Without a camera these methods return early.
 */
#include "kit/CameraController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "kit/CameraFit.h"

using engine::Quaternion;
using engine::Vector3;

namespace Tovik {

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

CameraController::CameraController(engine::Camera* camera, engine::Transform* controlTransform)
    : _controlTransform(controlTransform), _camera(camera) {
    if (!camera) {
        engine::Log::Error("[CameraController] no camera; the controller does nothing");
        return;
    }
    // Goals equal the current values here, so steps leave the camera still until a goal is
    // changed.
    const engine::Transform& t = camera->transform();
    _position = t.position();
    _target = _position + t.forward();
    _upVector = t.up();
    PositionGoal = _position;
    TargetGoal = _target;
    UpVectorGoal = _upVector;
    FieldOfViewGoal = camera->fieldOfView;
}

engine::Transform* CameraController::Control() const {
    if (engine::Transform* t = _controlTransform.get()) return t;
    engine::Camera* camera = _camera.get();
    return camera ? &camera->transform() : nullptr;
}

// Stiffness counts too, so Converge also refuses while it is not finite.
bool CameraController::GoalsFinite() const {
    return Finite(PositionGoal) && Finite(TargetGoal) && Finite(UpVectorGoal) && std::isfinite(FieldOfViewGoal) &&
           std::isfinite(Stiffness);
}

void CameraController::Place() {
    engine::Transform* control = Control();
    if (!control) return;
    control->SetPosition(_position);
    Vector3 look = _target - _position;
    // With target and position in the same place there is no direction to look in, so the old
    // rotation stays.
    if (look.normalized().sqrMagnitude() > 0) control->SetRotation(Quaternion::LookRotation(look, _upVector));
}

void CameraController::ManualUpdate(float dt) {
    engine::Camera* camera = _camera.get();
    if (!camera) return;
    if (!GoalsFinite() || !std::isfinite(dt)) {
        engine::Log::Error("[CameraController.ManualUpdate] a goal, the stiffness or the frame time is not finite; no step");
        return;
    }
    float s = Stiffness;
    // Kept because the direction and distance to the old target are measured from it after
    // _position has moved.
    Vector3 p0 = _position;
    // The step covers the fraction dt * s of the gap: with dt 0.1 and Stiffness 2, a coordinate
    // going from 0 to 10 moves to 2.
    _position = p0 + (PositionGoal - p0) * (dt * s);
    Vector3 u = (_target - p0).normalized();
    float c = (_target - p0).magnitude();
    Vector3 g = (TargetGoal - PositionGoal).normalized();
    float d = (TargetGoal - PositionGoal).magnitude();
    // The view direction turns and its length eases separately; a target moved in a straight line
    // could pass close to the camera during a large turn. The unclamped slerp overshoots at
    // fractions above 1, just as the position does.
    Quaternion turn = Quaternion::SlerpUnclamped(Quaternion::identity, Quaternion::FromToRotation(u, g), s * dt);
    Vector3 turned = (turn * u).normalized();
    c = c + (d - c) * dt * s;
    _target = _position + turned * c;
    _upVector = _upVector + (UpVectorGoal - _upVector) * (dt * s);
    Place();
    camera->fieldOfView = camera->fieldOfView + s * (FieldOfViewGoal - camera->fieldOfView) * dt;
}

void CameraController::Converge() {
    engine::Camera* camera = _camera.get();
    if (!camera) return;
    if (!GoalsFinite()) {
        engine::Log::Error("[CameraController.Converge] a goal is not finite; the camera stays");
        return;
    }
    _position = PositionGoal;
    _target = TargetGoal;
    _upVector = UpVectorGoal;
    camera->fieldOfView = FieldOfViewGoal;
    Place();
}

void CameraController::FitByMove(Vector3 forward, float topMargin, float bottomMargin, float leftMargin,
                                 float rightMargin, std::span<const Vector3> points) {
    engine::Camera* camera = _camera.get();
    if (!camera) return;
    bool ok = false;
    Vector3 goal = CameraFit::FitByMove(camera->transform().position(), forward, camera->fieldOfView, camera->aspect(),
                                        topMargin, bottomMargin, leftMargin, rightMargin, points, ok,
                                        "CameraController.FitByMove");
    if (!ok) return;
    PositionGoal = goal;
    // With no points the fit succeeds and returns the camera's own position, so the goal becomes
    // the present place, looking along forward.
    TargetGoal = PositionGoal + forward;
}

void CameraController::FitByMoveSphere(Vector3 forward, Vector3 center, float radius, float topMargin, float bottomMargin) {
    _tmpPoints.clear();
    engine::Camera* camera = _camera.get();
    if (!camera) return;
    float tv = std::tan(0.5f * camera->fieldOfView * engine::Mathf::Deg2Rad);
    float aspect = camera->aspect();
    float room = 1 - bottomMargin - topMargin;
    // The negated comparisons also reject NaN, which fails every ordered comparison.
    if (!Finite(forward) || forward.normalized().sqrMagnitude() == 0 || !Finite(center) || !std::isfinite(radius) ||
        radius < 0 || !(room > 0) || !std::isfinite(room) || !(tv > 0) || !std::isfinite(tv) || !(aspect > 0)) {
        engine::Log::Error("[CameraController.FitByMoveSphere] the sphere, direction, margins or view cannot be framed; "
                           "the goal is left where it was");
        return;
    }
    Quaternion look = Quaternion::LookRotation(forward);
    // Half the view height needed at the sphere's centre. With radius 2, top margin 0.2 and bottom
    // margin 0, room is 0.8, l is 2.5 and yOffset is 0.5: the view spans -2 to 3, and the sphere's
    // top at 2 leaves 1 of 5 free, the 0.2 asked for.
    float l = radius / room;
    float yOffset = (topMargin - bottomMargin) * l;
    // The larger distance wins so that the width fits too: at a 90 degree field of view tv is 1,
    // and with aspect 0.5 the same example gives max(2.5, 4) = 4.
    float distance = std::max(l / tv, radius / (tv * aspect));
    PositionGoal = center + look * Vector3(0, yOffset, -distance);
    TargetGoal = center + look * Vector3(0, yOffset, 0);
}

} // namespace Tovik
