/*
 * Copies the pose and lens of the scene's live virtual camera, shake included, onto this object
 * once per LateUpdate.
 */
#include "engine/vcam/CameraBrain.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/vcam/ImpulseListener.h"
#include "engine/vcam/VirtualCamera.h"
#include "engine/vcam/VirtualCameraRegistry.h"

namespace engine {

REFLECT_COMPONENT(CameraBrain) {}

void CameraBrain::LateUpdate() { UpdateCamera(Time::deltaTime); }

void CameraBrain::UpdateCamera(float deltaTime) {
    auto* registry = scene().FindService<VirtualCameraRegistry>();
    VirtualCamera* live = registry ? registry->Live() : nullptr;
    // Stored before the early return, so without a live camera the accessor gives null while pose
    // and field of view keep their last values.
    _active = live;
    if (!live) return;
    Camera* camera = GetComponent<Camera>();
    // Without a Camera the screen's shape is used, with the height held to at least 1 against
    // division by zero.
    float aspect = camera ? camera->aspect() : float(Device::screenWidth()) / float(std::max(Device::screenHeight(), 1));
    CameraState state = live->UpdateState(deltaTime, aspect);
    if (auto* listener = live->GetComponent<ImpulseListener>()) listener->Apply(state);
    transform().SetPositionAndRotation(state.position, state.rotation);
    _fieldOfView = state.fieldOfView;
    if (camera) camera->fieldOfView = state.fieldOfView;
}

} // namespace engine
