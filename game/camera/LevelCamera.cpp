/*
 * Collects the camera rig's parts when a level starts and turns pointer positions into points on a
 * play plane. StartLevel must run before the ray methods, since they all go through ScreenRay,
 * which needs mainCamera. The Raycast methods then intersect such rays with a plane of constant z
 * or y in RaycastPlane.
 */
#include "game/camera/LevelCamera.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/platform/Input.h"
#include "engine/vcam/ImpulseSource.h"
#include "engine/vcam/TargetGroup.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/flow/Data.h"
#include "util/ComponentExtension.h"

using engine::Vector3;

// No fields are reflected: the four references are found anew by each StartLevel.
REFLECT_COMPONENT(LevelCamera) {}

void LevelCamera::StartLevel() {
    // Data::game has to be set by now for a camera to be found; otherwise mainCamera stays null
    // and each ray request logs an error.
    mainCamera = Data::game ? Data::game->mainCamera.get() : nullptr;
    virtualCamera = ComponentExtension::Get<engine::VirtualCamera>(*this);
    cameraTarget = ComponentExtension::Get<engine::TargetGroup>(*this);
    impulse = ComponentExtension::Get<engine::ImpulseSource>(*this);
}

engine::Ray LevelCamera::ScreenRay(Vector3 screenPoint) const {
    if (!mainCamera) {
        engine::Log::Error("[LevelCamera.GetRay] no main camera");
        return {};
    }
    return mainCamera->ScreenPointToRay(screenPoint);
}

engine::Ray LevelCamera::GetRay() const { return ScreenRay(Vector3(engine::Input::mousePosition())); }

Vector3 LevelCamera::RaycastXY(float z) const {
    engine::Ray ray = GetRay();
    return RaycastPlane(ray.origin, ray.direction, {0, 0, z}, {0, 0, 1});
}

Vector3 LevelCamera::RaycastXZ(float y) const {
    engine::Ray ray = GetRay();
    return RaycastPlane(ray.origin, ray.direction, {0, y, 0}, {0, 1, 0});
}

Vector3 LevelCamera::RaycastDiffXY(float z) const {
    const InputData& input = *Data::input;
    // Both rays go through the camera as it stands now, so a camera that moved since the last
    // frame does not add its own motion to the finger's. Data::input must be set before this is
    // called.
    engine::Ray now = ScreenRay(input.pointerDownPosition);
    engine::Ray before = ScreenRay(input.prevPointerDownPosition);
    return RaycastPlane(now.origin, now.direction, {0, 0, z}, {0, 0, 1}) -
           RaycastPlane(before.origin, before.direction, {0, 0, z}, {0, 0, 1});
}

Vector3 LevelCamera::RaycastDiffXZ(float y) const {
    const InputData& input = *Data::input;
    engine::Ray now = ScreenRay(input.pointerDownPosition);
    engine::Ray before = ScreenRay(input.prevPointerDownPosition);
    return RaycastPlane(now.origin, now.direction, {0, y, 0}, {0, 1, 0}) -
           RaycastPlane(before.origin, before.direction, {0, y, 0}, {0, 1, 0});
}

Vector3 LevelCamera::RaycastPlane(Vector3 origin, Vector3 direction, Vector3 planePosition, Vector3 planeUp) {
    float along = Vector3::Dot(direction, planeUp);
    // A finger point at infinity would turn into a non-finite pull force; stay where the ray starts.
    if (std::fabs(along) < 1e-6f) return origin;
    // Solves for the step along the ray that reaches the plane. From (0, 0, -10) along (0, 0.6,
    // 0.8) to z = 0, `along` is 0.8 and t = 10 / 0.8 = 12.5, which gives the point (0, 7.5, 0).
    // Neither vector needs unit length for this.
    float t = (Vector3::Dot(planePosition, planeUp) - Vector3::Dot(origin, planeUp)) / along;
    return origin + direction * t;
}
