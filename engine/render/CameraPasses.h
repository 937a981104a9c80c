#pragma once
#include "engine/render/FramePass.h"
#include "engine/render/RenderFeature.h"

namespace engine {

/// Renders every camera in order of depth: gathers and sorts what the camera sees, asks each
/// render feature for its passes, and runs them in order of event.
class CamerasPass final : public FramePass {
public:
    void Execute(FrameContext& frame) override;

private:
    void RenderCamera(FrameContext& frame, size_t index);
};

/// The pipeline's own passes of a camera: clear and sky, opaque queue front to back, the opaque
/// copy (when the quality settings ask for it), transparent queue back to front. The first
/// feature of every frame.
class ForwardFeature final : public RenderFeature {
public:
    class ClearPass final : public RenderPass {
    public:
        ClearPass() { renderPassEvent = Event::BeforeRendering; }
        void Execute(RenderContext& context) override;
    };
    class OpaquePass final : public RenderPass {
    public:
        OpaquePass() { renderPassEvent = Event::RenderingOpaques; }
        void Execute(RenderContext& context) override;
    };
    /// Publishes the screen image after the opaque queue as "_CameraOpaqueTexture".
    class OpaqueCopyPass final : public RenderPass {
    public:
        OpaqueCopyPass() { renderPassEvent = Event::CopyingColor; }
        void Execute(RenderContext& context) override;
    };
    class TransparentPass final : public RenderPass {
    public:
        TransparentPass() { renderPassEvent = Event::RenderingTransparents; }
        void Execute(RenderContext& context) override;
    };

    void AddRenderPasses(RenderContext& context) override;

private:
    ClearPass _clear;
    OpaquePass _opaque;
    OpaqueCopyPass _opaqueCopy;
    TransparentPass _transparent;
};

} // namespace engine
