#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class RenderPass;
class RenderTexture;
class Texture;

/// What a render feature or pass sees of one camera's rendering, and the commands it may issue.
/// Lives for the length of the camera's rendering.
class RenderContext {
public:
    struct Impl;
    explicit RenderContext(Impl& impl) : _impl(impl) {}

    const Camera& camera() const;
    /// The pipeline's side of the context, for its own passes (the type is internal to engine/render).
    Impl& impl() const { return _impl; }
    /// The image the camera draws into: its target texture, or the screen image (which is
    /// multisampled and render-scaled as the quality settings say).
    RenderTexture& colorTarget() const;
    /// Runs `pass` in this camera's rendering at the pass's event. The pass must outlive the frame.
    void EnqueuePass(RenderPass& pass);

    /// Draws into `target` from now on (null: back to the camera's target).
    void SetRenderTarget(RenderTexture* target);
    void ClearRenderTarget(bool clearDepth, bool clearColor, const Color& color);
    /// Copies `source` over all of `destination` (scaled, filtered), through `material` when given
    /// (its shader samples "_MainTex", which is set to `source`). Without a context, nothing.
    void Blit(const Texture& source, RenderTexture& destination, const Material* material = nullptr);
    /// Draws one sub-mesh with a material now, into the current target, with the camera's view.
    void DrawMesh(const Mesh& mesh, const Matrix4x4& model, const Material& material, int subMesh = 0);

private:
    Impl& _impl;
};

/// A step of a camera's rendering, enqueued by a render feature. A camera runs its passes in
/// order of event, and passes of one event in the order they were enqueued.
class RenderPass {
public:
    /// Points of a camera's rendering, in the order they come. The pipeline's own passes stand at
    /// the points without a "Before" or "After" (its forward feature enqueues them first).
    enum class Event : int {
        BeforeRendering = 0,         ///< the camera's clear and sky
        BeforeRenderingOpaques = 200,
        RenderingOpaques = 250,
        AfterRenderingOpaques = 300,
        CopyingColor = 400,          ///< the opaque image copied for refraction-like shaders
        BeforeRenderingTransparents = 450,
        RenderingTransparents = 475,
        AfterRenderingTransparents = 500,
    };
    /// When in the camera's rendering the pass runs.
    Event renderPassEvent = Event::AfterRenderingOpaques;

    virtual ~RenderPass() = default;
    /// Called first, to choose targets and clears.
    virtual void Configure(RenderContext& context) {}
    virtual void Execute(RenderContext& context) = 0;
};

/// Extends the render pipeline: asked once per camera per frame to enqueue its passes.
/// Features are added with RenderPipeline::AddFeature.
class RenderFeature {
public:
    virtual ~RenderFeature() = default;
    /// Called once when the feature is added.
    virtual void Create() {}
    virtual void AddRenderPasses(RenderContext& context) = 0;
};

} // namespace engine
