/*
 * Keeps a capturing camera aligned with a target camera and its texture in step with the screen.
 * Awake validates the resolution, picks a target and prepares the texture, so others can fetch it
 * through RenderTexture() from Start on. LateUpdate then checks the size and copies the target's
 * pose and lens values each frame.
 */
#include "effects/CaptureSceneCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

REFLECT_COMPONENT(CaptureSceneCamera) {
    type.Field("_selfCamera", &CaptureSceneCamera::_selfCamera)
        .Field("_resolution", &CaptureSceneCamera::_resolution)
        .Field("_targetCamera", &CaptureSceneCamera::_targetCamera);
    type.Method("CacheMainCamera", &CaptureSceneCamera::CacheMainCamera);
}

std::shared_ptr<engine::RenderTexture> CaptureSceneCamera::RenderTexture() const {
    const engine::Camera* camera = _selfCamera.get();
    return camera ? camera->targetTexture : nullptr;
}

void CaptureSceneCamera::CacheMainCamera() { _targetCamera = engine::Camera::main(); }

void CaptureSceneCamera::Awake() {
    // The finite test also rejects NaN, which a plain `<= 0` comparison would let through to the
    // size calculation.
    if (!std::isfinite(_resolution) || _resolution <= 0) {
        engine::Log::Error("[CaptureSceneCamera] " + gameObject().name + ": _resolution must be above 0, not " +
                           std::to_string(_resolution) + "; using 1");
        _resolution = 1;
    }
    if (!_selfCamera) engine::Log::Error("[CaptureSceneCamera] " + gameObject().name + " has no _selfCamera; nothing is captured");
    // A target set beforehand is kept; the main camera only fills an empty reference.
    if (!_targetCamera) CacheMainCamera();
    Resize(true);
}

void CaptureSceneCamera::Resize(bool force) {
    engine::Camera* camera = _selfCamera.get();
    if (!camera) return;
    // Rounded down but never below one pixel: 0.5 of 1921 gives 960, and 0.0001 of 1920 gives 1
    // rather than 0.
    const int width = std::max(1, int(std::floor(_resolution * float(engine::Device::screenWidth()))));
    const int height = std::max(1, int(std::floor(_resolution * float(engine::Device::screenHeight()))));
    auto& texture = camera->targetTexture;
    if (!texture) {
        texture = std::make_shared<engine::RenderTexture>(width, height);
        texture->name = gameObject().name + " capture";
    } else if (!force && texture->width() == width && texture->height() == height) {
        return;
    }
    // The same texture object, resized, so the materials showing it stay connected.
    texture->Release();
    // The size changes between Release and Create, so the texture is rebuilt with the new
    // dimensions.
    texture->SetSize(width, height);
    texture->Create();
}

void CaptureSceneCamera::LateUpdate() {
    // Looks again while there is no target, for instance when no main camera existed yet at Awake.
    if (!_targetCamera) CacheMainCamera();
    Resize(false);
    engine::Camera* self = _selfCamera.get();
    const engine::Camera* target = _targetCamera.get();
    // The main camera found may be the capturing camera itself, which has nothing to copy from
    // itself.
    if (!self || !target || self == target) return;
    self->transform().SetPositionAndRotation(target->transform().position(), target->transform().rotation());
    self->fieldOfView = target->fieldOfView;
    self->nearClipPlane = target->nearClipPlane;
    self->farClipPlane = target->farClipPlane;
}
