#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class RenderTexture;
} // namespace engine

/// A second camera that follows another (the main camera by default) every frame and renders
/// into a texture of a fraction of the screen size: a TV or a mirror showing the scene.
class CaptureSceneCamera : public engine::Component {
public:
    /// Capture cameras render before the screen ones, so what shows their texture is up to date.
    static constexpr float kCaptureDepth = -10;
    /// After the camera brain has placed the main camera for the frame.
    static constexpr int executionOrder = 1100;

    // ---- set in the template ----
    /// The capturing camera; its target texture is made when it has none.
    engine::Ref<engine::Camera> _selfCamera;
    /// Size of the texture as a fraction of the screen size (0 < _resolution; larger than 1 is allowed).
    float _resolution = 1;
    /// The camera that is copied; the main camera when unset.
    engine::Ref<engine::Camera> _targetCamera;

    /// The target texture of `_selfCamera` (null without a camera).
    std::shared_ptr<engine::RenderTexture> RenderTexture() const;
    /// Takes the current main camera as `_targetCamera` again.
    void CacheMainCamera();

    void Awake() override;
    void LateUpdate() override;

private:
    /// Gives the texture the wanted size; unless `force`, only when it differs from it.
    void Resize(bool force);
};
