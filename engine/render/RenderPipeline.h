#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/SceneService.h"

namespace engine {

class Camera;
class FramePass;
class Light;
class RenderFeature;
class RenderTexture;
class Renderer;
class Scene;
class StaticBatches;
class UiBatch;

/// Renders one scene each frame (the Render phase): culls every renderer against every camera
/// and sends the visibility callbacks, then, when there is a GL context, runs its frame passes:
/// the shadow map of the main light; each camera in order of depth, as the passes its render
/// features enqueue (the pipeline's own forward feature first: clear, opaque queue front to back,
/// opaque copy, transparent queue back to front); the screen image blitted to the frame; the
/// overlay (UiBatch) on top. Level geometry that stays put is drawn through StaticBatches.
/// Headless runs only cull.
/// Made on first use: scene.Service<RenderPipeline>().
class RenderPipeline final : public SceneService {
public:
    /// Counts of the last rendered frame.
    struct Stats {
        int cameras = 0;
        int visibleRenderers = 0;  ///< seen by at least one camera
        int drawCalls = 0;         ///< including the shadow pass and the overlay
        int shadowCasterDraws = 0;
        int triangles = 0;
        int overlayQuads = 0;      ///< drawn (quads of no alpha are left out)
        int stateChanges = 0;      ///< program switches, material uploads and blend, depth or cull changes
        int batchedRenderers = 0;  ///< drawn through static batches (see StaticBatches)
    };

    explicit RenderPipeline(Scene& scene);
    ~RenderPipeline() override;

    /// After the other services' render hooks (the canvas lays out before the frame is drawn).
    int serviceOrder() const override { return 1000; }
    void Render() override;

    /// Culls and sends visibility callbacks without drawing (Render does this first anyway).
    void UpdateVisibility();

    // ---- what the scene holds (components register themselves while enabled) ----
    void Register(Renderer* renderer);
    void Unregister(Renderer* renderer);
    void Register(Camera* camera);
    void Unregister(Camera* camera);
    void Register(Light* light);
    void Unregister(Light* light);
    /// Enabled cameras, in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return _cameras; }
    const std::vector<Renderer*>& renderers() const { return _renderers; }
    /// The first enabled directional light, or null.
    Light* mainLight() const;

    // ---- extension points ----
    void AddFeature(std::shared_ptr<RenderFeature> feature);
    void RemoveFeature(const RenderFeature* feature);
    /// See UiBatch::AddSubmitter.
    int AddOverlay(std::function<void(UiBatch&)> submit, int order);
    void RemoveOverlay(int id);

    const Stats& stats() const { return _stats; }

    /// GPU state of the pipeline (defined in the .cpp; render passes reach it through RenderContext).
    struct Gpu;

private:
    struct Overlay {
        int id;
        int order;
        std::function<void(UiBatch&)> submit;
    };

    Scene& _scene;
    std::vector<Renderer*> _renderers;
    std::vector<Camera*> _cameras;
    std::vector<Light*> _lights;
    std::shared_ptr<RenderFeature> _forward;
    std::vector<std::shared_ptr<RenderFeature>> _features;
    std::vector<std::unique_ptr<FramePass>> _framePasses;
    std::vector<Overlay> _overlays;
    int _nextOverlayId = 1;
    Stats _stats;
    std::vector<std::vector<Renderer*>> _visiblePerCamera;  ///< parallel to the sorted camera list of the frame
    std::vector<Camera*> _frameCameras;
    std::vector<uint8_t> _seen;   ///< per renderer: seen by some camera this frame
    std::vector<Bounds> _bounds;  ///< per renderer: world bounds this frame
    std::unique_ptr<StaticBatches> _staticBatches;
    std::unique_ptr<Gpu> _gpu;

    /// The image screen cameras draw into this frame (scaled or multisampled as the quality
    /// settings say), cleared; null when the frame target cannot be made.
    RenderTexture* BeginFrame(int screenW, int screenH, RenderTexture& frame);
    /// Whether the first camera that draws to the screen clears all of it (colour and depth), so
    /// the frame need not be cleared before it.
    bool FirstScreenCameraClearsAll(int screenW, int screenH) const;
};

} // namespace engine
