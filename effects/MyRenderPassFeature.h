#pragma once
#include <memory>
#include <vector>

#include "engine/render/RenderFeature.h"

namespace engine {
class RenderTexture;
}

/// A render feature that copies each camera's colour image into a texture of an eighth of its
/// size and publishes it to every shader as "_ScreenTexture" (frosted glass, heat haze).
class MyRenderPassFeature final : public engine::RenderFeature {
public:
    /// Blits the camera's colour target into the small copy and publishes it.
    class CameraImageCapturePass final : public engine::RenderPass {
    public:
        engine::RenderTexture* source = nullptr;  ///< the camera's colour target, for this frame only
        std::shared_ptr<engine::RenderTexture> screenTexture;

        void Set(engine::RenderTexture* newSource, std::shared_ptr<engine::RenderTexture> newScreenTexture);
        void Configure(engine::RenderContext& context) override;
        void Execute(engine::RenderContext& context) override;
    };

    /// Made on first use.
    std::unique_ptr<CameraImageCapturePass> pass;
    /// The copy of the camera rendered last.
    std::shared_ptr<engine::RenderTexture> screenTexture;

    void Create() override {}
    void AddRenderPasses(engine::RenderContext& context) override;

private:
    /// One copy per size, reused while the size stays, so textures do not pile up frame by frame.
    std::shared_ptr<engine::RenderTexture> CopyOfSize(int width, int height);

    std::vector<std::shared_ptr<engine::RenderTexture>> _copies;
};
