/*
 * Steers a rigid body toward a position and a rotation goal with two PID controllers and copies
 * the body's pose to the camera or another transform. ManualStart has to run first, since
 * ManualFixedUpdate does nothing without the controllers it creates. FitByMove changes just the
 * goals, ManualFixedUpdate approaches them a step at a time, and Converge jumps there. Gains reach
 * the controllers through shared settings objects, which OverridePidSettings can replace.
 */
#include "kit/PhysicCameraController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "kit/CameraFit.h"

using engine::Quaternion;
using engine::Vector3;

namespace Tovik {

REFLECT_COMPONENT(PhysicCameraController) {
    type.Field("rigidbody", &PhysicCameraController::rigidbody)
        .Field("positionPid", &PhysicCameraController::positionPid)
        .Field("rotationPid", &PhysicCameraController::rotationPid)
        .Field("camera", &PhysicCameraController::camera)
        .Field("controlTransform", &PhysicCameraController::controlTransform)
        .Field("upVectorHint", &PhysicCameraController::upVectorHint);
}

void PhysicCameraController::ManualStart() {
    _tmpPoints.clear();
    if (engine::Camera* c = camera.get()) {
        positionGoal = c->transform().position();
        rotationGoal = c->transform().rotation();
    } else {
        engine::Log::Error("[PhysicCameraController.ManualStart] " + gameObject().name + ": no camera");
    }
    // The controllers share these objects by pointer, so writing new gains into them takes effect
    // without making the controllers anew.
    _positionShared = std::make_shared<PidSettings>(positionPid);
    _rotationShared = std::make_shared<PidSettings>(rotationPid);
    _overridden = false;
    _positionController = std::make_unique<PidController3>(_positionShared);
    _rotationController = std::make_unique<PidControllerRotation>(_rotationShared, Quaternion::identity);
}

void PhysicCameraController::FitByMove(Vector3 forward, float topMargin, float bottomMargin, float leftMargin,
                                       float rightMargin, std::span<const Vector3> points) {
    engine::Camera* c = camera.get();
    if (!c) return;
    bool ok = false;
    Vector3 goal = CameraFit::FitByMove(c->transform().position(), forward, c->fieldOfView, c->aspect(), topMargin,
                                        bottomMargin, leftMargin, rightMargin, points, ok,
                                        "PhysicCameraController.FitByMove");
    // A failed fit returns before either goal changes, so the position and rotation goals stay a
    // pair.
    if (!ok) return;
    positionGoal = goal;
    // A zero or non-finite hint cannot define the roll, so the world up vector replaces it.
    Vector3 up = std::isfinite(upVectorHint.sqrMagnitude()) && upVectorHint.normalized().sqrMagnitude() > 0
                     ? upVectorHint
                     : Vector3::up;
    rotationGoal = Quaternion::LookRotation(forward, up);
}

void PhysicCameraController::ManualFixedUpdate(float deltaTime) {
    engine::Rigidbody* body = rigidbody.get();
    if (!body || !_positionController) return;
    // Gains edited in the fields apply from the next step; during an override this copy is
    // skipped.
    if (!_overridden) {
        *_positionShared = positionPid;
        *_rotationShared = rotationPid;
    }
    _lastForce = _positionController->Update(body->position(), positionGoal, deltaTime);
    _lastTorque = _rotationController->Update(body->rotation(), rotationGoal, deltaTime, 1);
    body->AddForce(_lastForce);
    body->AddTorque(_lastTorque);
    PlaceControlled(body->position(), body->rotation());
}

// Velocities are cleared and the controllers reset, since leftover motion or error history would
// push the body off the goal it was just put on. The camera is placed even when there is no body.
void PhysicCameraController::Converge() {
    if (engine::Rigidbody* body = rigidbody.get()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->SetPosition(positionGoal);
        body->SetRotation(rotationGoal);
    }
    if (_positionController) _positionController->Reset();
    if (_rotationController) _rotationController->Reset();
    PlaceControlled(positionGoal, rotationGoal);
}

void PhysicCameraController::OverridePidSettings(std::shared_ptr<PidSettings> position, std::shared_ptr<PidSettings> rotation) {
    if (!_positionController) return;
    if (position) _positionController->SetSettings(std::move(position));
    if (rotation) _rotationController->SetSettings(std::move(rotation));
    // Set even when an argument is null: a controller still on the shared settings then keeps the
    // gains last copied until ResetPidSettings.
    _overridden = true;
}

void PhysicCameraController::ResetPidSettings() {
    if (!_positionController) return;
    _positionController->SetSettings(_positionShared);
    _rotationController->SetSettings(_rotationShared);
    _overridden = false;
}

// An unset controlTransform falls back to the camera's transform; with neither, nothing is placed.
void PhysicCameraController::PlaceControlled(Vector3 position, Quaternion rotation) {
    engine::Transform* target = controlTransform.get();
    if (!target)
        if (engine::Camera* c = camera.get()) target = &c->transform();
    if (target) target->SetPositionAndRotation(position, rotation);
}

void PhysicCameraController::OnCollisionEnter(const engine::Collision& collision) {
    engine::Log::Info("PhysicCamera Collision " + (collision.gameObject ? collision.gameObject->name : std::string()));
}

} // namespace Tovik
