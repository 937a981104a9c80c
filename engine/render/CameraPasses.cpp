/*
 * Draws the frame's cameras one after another, each into its own target. RenderCamera works out
 * the viewport, puts the camera's matrices into the shared Gpu, sorts the visible draws into an
 * opaque and a transparent list, then runs the passes the features enqueued. The forward passes
 * read those lists back from Gpu, which holds one camera's data at a time, so a camera has to
 * finish before the next one is gathered.
 */
#include "engine/render/CameraPasses.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatches.h"

namespace engine {

namespace {

CameraView ViewOf(const Camera& camera) {
    const Transform& t = camera.transform();
    CameraView v;
    v.camera = &camera;
    v.position = t.position();
    v.forward = t.forward();
    v.up = t.up();
    v.right = t.right();
    return v;
}

Color Lighter(const Color& c) { return Color::Lerp(c, Color::white, 0.45f); }

// Gather, then sort: opaque by state and front to back, transparent back to front.
void GatherDraws(RenderPipeline::Gpu& gpu, StaticBatches& batches, const Camera& camera, const std::vector<Renderer*>& visible) {
    gpu.queue.Clear();
    const CameraView view = ViewOf(camera);
    CollectViewDraws(gpu.queue, batches, visible, view);
    // Both lists hold pointers into queue.items, so they are filled only once the queue is
    // complete, and the queue must stay unchanged until the camera's passes have run.
    gpu.opaque.clear();
    gpu.transparent.clear();
    for (const DrawItem& item : gpu.queue.items)
        (item.material->isTransparent() ? gpu.transparent : gpu.opaque).push_back(&item);
    // Queue and sorting order come first because they are explicit choices. The pointer
    // comparisons only bring equal shaders, materials and meshes together; which group leads has
    // no meaning. Distance decides last, so two copies of one mesh and material at 8 and 3 draw as
    // 3, 8, but a nearer draw with another material may still come later.
    std::sort(gpu.opaque.begin(), gpu.opaque.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->material->renderQueue != b->material->renderQueue) return a->material->renderQueue < b->material->renderQueue;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        if (a->material->shader() != b->material->shader()) return a->material->shader() < b->material->shader();
        if (a->material != b->material) return a->material < b->material;
        if (a->mesh != b->mesh) return a->mesh < b->mesh;  // copies of one mesh side by side draw as instances
        return a->distance < b->distance;
    });
    // Blending needs the far surfaces first, so 8 draws before 3 here. The stable sort keeps draws
    // at equal distance in the order they were collected.
    std::stable_sort(gpu.transparent.begin(), gpu.transparent.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->material->renderQueue != b->material->renderQueue) return a->material->renderQueue < b->material->renderQueue;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->distance > b->distance;
    });
}

} // namespace

void CamerasPass::Execute(FrameContext& frame) {
    for (size_t i = 0; i < frame.cameras.size(); ++i)
        if (frame.cameras[i]) RenderCamera(frame, i);
    frame.gpu.queue.Clear();
}

void CamerasPass::RenderCamera(FrameContext& frame, size_t index) {
    RenderPipeline::Gpu& gpu = frame.gpu;
    Camera& camera = *frame.cameras[index];
    RenderTexture* target = camera.targetTexture ? camera.targetTexture.get() : &frame.screen;
    // A target that cannot be created skips this camera only.
    if (!target->Create()) return;
    // The camera's rectangle, in the target's pixels (the screen image may be scaled).
    Rect r = camera.pixelRect();
    // pixelRect counts device pixels for screen cameras, while the screen image can have another
    // size: at 960 pixels for a 1920 pixel screen sx is 0.5, and a viewport at x 480, 960 wide,
    // becomes 240 and 480.
    float sx = camera.targetTexture ? 1.0f : float(frame.screen.width()) / float(frame.screenWidth);
    float sy = camera.targetTexture ? 1.0f : float(frame.screen.height()) / float(frame.screenHeight);
    int vp[4] = {int(std::lround(r.x * sx)), int(std::lround(r.y * sy)), int(std::lround(r.width * sx)), int(std::lround(r.height * sy))};
    // Nothing to draw into, and screenParams below divides by both sizes.
    if (vp[2] <= 0 || vp[3] <= 0) return;

    RenderContext::Impl ctxImpl{gpu, camera, *target, target, {vp[0], vp[1], vp[2], vp[3]}, {}};
    RenderContext ctx(ctxImpl);
    glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
    glViewport(vp[0], vp[1], vp[2], vp[3]);
    gpu.view = camera.worldToCameraMatrix();
    gpu.viewProj = camera.projectionMatrix() * gpu.view;
    gpu.cameraPosition = camera.transform().position();
    gpu.screenParams = {float(vp[2]), float(vp[3]), 1.0f / float(vp[2]), 1.0f / float(vp[3])};
    ++gpu.cameraStamp;
    GatherDraws(gpu, frame.staticBatches, camera, frame.visiblePerCamera[index]);

    for (auto& feature : frame.features) feature->AddRenderPasses(ctx);
    // Stable, so passes with the same event run in the order they were enqueued, which puts the
    // forward feature's ahead of those of later features.
    std::stable_sort(ctxImpl.passes.begin(), ctxImpl.passes.end(),
                     [](const RenderPass* a, const RenderPass* b) { return int(a->renderPassEvent) < int(b->renderPassEvent); });
    for (RenderPass* pass : ctxImpl.passes) {
        pass->Configure(ctx);
        pass->Execute(ctx);
        // Returns to the camera's target, so a pass that bound another one does not redirect the
        // next pass.
        ctx.SetRenderTarget(nullptr);
    }
    target->MarkRendered();
}

void ForwardFeature::AddRenderPasses(RenderContext& context) {
    // The context keeps pointers to these members, so the feature must live until the camera's
    // passes have run. Their events, not this order, decide when they run.
    context.EnqueuePass(_clear);
    context.EnqueuePass(_opaque);
    context.EnqueuePass(_opaqueCopy);
    context.EnqueuePass(_transparent);
}

void ForwardFeature::ClearPass::Execute(RenderContext& context) {
    RenderContext::Impl& impl = context.impl();
    RenderPipeline::Gpu& gpu = impl.gpu;
    const Camera& camera = impl.camera;
    context.SetRenderTarget(nullptr);  // features may have bound other targets while enqueueing
    // Only a camera that covers part of its target clears through a scissor: a software
    // rasterizer clears a scissored target pixel by pixel, a whole one in bulk.
    const RenderTexture& target = impl.cameraTarget;
    const bool partial = impl.viewport[0] > 0 || impl.viewport[1] > 0 || impl.viewport[2] < target.width() || impl.viewport[3] < target.height();
    if (partial) {
        // glClear ignores the viewport but obeys the scissor; without it, a camera covering half
        // the target would wipe the other half too.
        glEnable(GL_SCISSOR_TEST);
        glScissor(impl.viewport[0], impl.viewport[1], impl.viewport[2], impl.viewport[3]);
    }
    const Color bg = camera.backgroundColor;
    switch (camera.clearFlags) {
    case Camera::ClearFlags::SolidColor: context.ClearRenderTarget(true, true, bg); break;
    case Camera::ClearFlags::Skybox:
        // Depth has to be cleared in any case, and the plain colour is what remains when there is
        // no sky material.
        context.ClearRenderTarget(true, true, bg);
        if (gpu.sky) {
            PropertyBlock values;
            values.SetColor(Shader::PropertyToID("_TopColor"), bg);
            values.SetColor(Shader::PropertyToID("_HorizonColor"), Lighter(bg));
            const Transform& t = camera.transform();
            // Half the view's height at distance 1, passed in w of the up vector, with half the
            // width in w of the right vector: 60 degrees gives about 0.577, and 1.155 across at
            // aspect 2. An orthographic view has no spread, so both are 0.
            const float tanY = camera.orthographic ? 0.0f : std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
            values.SetVector(Shader::PropertyToID("_CameraForward"), Vector4(t.forward(), 0));
            values.SetVector(Shader::PropertyToID("_CameraRight"), Vector4(t.right(), tanY * camera.aspect()));
            values.SetVector(Shader::PropertyToID("_CameraUp"), Vector4(t.up(), tanY));
            gpu.DrawFullScreen(*gpu.sky, nullptr, values);
        }
        break;
    case Camera::ClearFlags::Depth: context.ClearRenderTarget(true, false, bg); break;
    case Camera::ClearFlags::Nothing: break;
    }
    glDisable(GL_SCISSOR_TEST);
}

void ForwardFeature::OpaquePass::Execute(RenderContext& context) {
    RenderPipeline::Gpu& gpu = context.impl().gpu;
    // Handed over as a whole list, since neighbours with the same mesh can draw as instances.
    gpu.DrawAll(gpu.opaque, nullptr);
}

void ForwardFeature::OpaqueCopyPass::Execute(RenderContext& context) {
    // A copy no shader samples is a full-screen blit for nothing.
    if (!QualitySettings::active().opaqueTexture || context.camera().targetTexture || !Shader::AnyReadsOpaqueTexture()) return;
    RenderPipeline::Gpu& gpu = context.impl().gpu;
    RenderTexture& target = context.colorTarget();
    // The copy is kept between frames and remade only when the target's size changes. The new
    // texture must then be published again, or shaders would keep the old one.
    if (!gpu.opaqueCopy || gpu.opaqueCopy->width() != target.width() || gpu.opaqueCopy->height() != target.height()) {
        gpu.opaqueCopy = std::make_shared<RenderTexture>(target.width(), target.height(), 0, 1);
        gpu.opaqueCopy->name = "_CameraOpaqueTexture";
        Shader::SetGlobalTexture("_CameraOpaqueTexture", gpu.opaqueCopy);
    }
    target.MarkRendered();
    context.Blit(target, *gpu.opaqueCopy);
}

void ForwardFeature::TransparentPass::Execute(RenderContext& context) {
    RenderPipeline::Gpu& gpu = context.impl().gpu;
    // One draw at a time in list order, because merging or reordering would change the blended
    // result.
    for (const DrawItem* item : gpu.transparent) gpu.Draw(*item, nullptr);
}

} // namespace engine
