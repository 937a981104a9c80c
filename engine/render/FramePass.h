#pragma once
// The steps of one frame of the render pipeline and what they share. Internal to engine/render.
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/PipelineGpu.h"

namespace engine {

class Camera;
class Light;
class RenderFeature;
class Renderer;
class StaticBatches;
class UiBatch;

/// One frame as its passes see it. Lives for the length of RenderPipeline::Render.
struct FrameContext {
    RenderPipeline::Gpu& gpu;
    RenderPipeline::Stats& stats;
    RenderTexture& frame;   ///< the finished image the window presents
    RenderTexture& screen;  ///< what screen cameras draw into: the frame, or a scaled or multisampled image
    int screenWidth = 1, screenHeight = 1;  ///< device pixels
    Light* light = nullptr;                 ///< the main directional light, or null
    const std::vector<Renderer*>& renderers;
    /// Draws the batched renderers among those a view sees.
    StaticBatches& staticBatches;
    /// Cameras by depth (null where one was disabled mid-frame), and what each of them sees.
    const std::vector<Camera*>& cameras;
    const std::vector<std::vector<Renderer*>>& visiblePerCamera;
    /// The features asked for each camera's passes, the pipeline's own forward feature first.
    std::vector<std::shared_ptr<RenderFeature>> features;
    /// Hands the overlay's quads to a batch; null when there is no overlay.
    std::function<void(UiBatch&)> submitOverlays;
};

/// A step of the whole frame: the shadow map, the cameras, the screen blit, the overlay. The
/// pipeline runs its frame passes in list order.
class FramePass {
public:
    virtual ~FramePass() = default;
    virtual void Execute(FrameContext& frame) = 0;
};

} // namespace engine
