/*
 * Keeps the scene's enabled renderers, cameras and lights and turns them into a frame. Render
 * first culls every renderer against every camera and sends the visibility changes; without a
 * graphics device it stops there. Otherwise it updates the static batches, picks and prepares the
 * screen image in BeginFrame, and runs the frame passes over one shared FrameContext. The visible
 * lists match the sorted camera list by index, so the two must change together. Callbacks,
 * features and overlays may alter the registrations while a frame runs, which is why several lists
 * are copied or patched.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraPasses.h"
#include "engine/render/Gl.h"
#include "engine/render/PipelineGpu.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderFeature.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenPasses.h"
#include "engine/render/ShadowPass.h"
#include "engine/render/StaticBatches.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

namespace engine {

RenderPipeline::RenderPipeline(Scene& scene)
    : _scene(scene), _staticBatches(std::make_unique<StaticBatches>()), _gpu(std::make_unique<Gpu>()) {}

// Renderers can outlive the pipeline. A stale index would make a later Register return early, as
// if they were still listed.
RenderPipeline::~RenderPipeline() {
    for (Renderer* r : _renderers) r->pipelineIndex = -1;
}

// pipelineIndex is both the renderer's slot and its registered flag (-1: not listed), so neither
// adding nor finding a renderer needs a search.
void RenderPipeline::Register(Renderer* renderer) {
    if (renderer->pipelineIndex >= 0) return;
    renderer->pipelineIndex = int(_renderers.size());
    _renderers.push_back(renderer);
}

// Fills the gap with the last renderer instead of shifting the rest: removing B from A, B, C, D
// leaves A, D, C, and D's index becomes 1. The order of _renderers is therefore not stable.
void RenderPipeline::Unregister(Renderer* renderer) {
    int index = renderer->pipelineIndex;
    // The slot must really hold this renderer, so an index that belongs to another pipeline
    // removes nothing here.
    if (index < 0 || size_t(index) >= _renderers.size() || _renderers[size_t(index)] != renderer) return;
    _renderers[size_t(index)] = _renderers.back();
    _renderers[size_t(index)]->pipelineIndex = index;
    _renderers.pop_back();
    // Must follow the swap: when the renderer is itself the last one, the swap has just written
    // its old index back.
    renderer->pipelineIndex = -1;
    _staticBatches->Forget(renderer);
    // A renderer going away mid-frame must not stay in the lists of the frame.
    for (auto& list : _visiblePerCamera) std::erase(list, renderer);
}

void RenderPipeline::Register(Camera* camera) {
    if (std::find(_cameras.begin(), _cameras.end(), camera) == _cameras.end()) _cameras.push_back(camera);
}
void RenderPipeline::Unregister(Camera* camera) {
    std::erase(_cameras, camera);
    auto it = std::find(_frameCameras.begin(), _frameCameras.end(), camera);
    // The slot is emptied rather than erased, since erasing would shift the later cameras away
    // from their visible lists. Code that walks _frameCameras during the frame has to skip nulls.
    if (it != _frameCameras.end()) *it = nullptr;
}
void RenderPipeline::Register(Light* light) {
    if (std::find(_lights.begin(), _lights.end(), light) == _lights.end()) _lights.push_back(light);
}
void RenderPipeline::Unregister(Light* light) { std::erase(_lights, light); }

Light* RenderPipeline::mainLight() const {
    for (Light* l : _lights)
        if (l->type == Light::Type::Directional) return l;
    return nullptr;
}

void RenderPipeline::AddFeature(std::shared_ptr<RenderFeature> feature) {
    if (!feature) return;
    feature->Create();
    _features.push_back(std::move(feature));
}

void RenderPipeline::RemoveFeature(const RenderFeature* feature) {
    std::erase_if(_features, [&](const std::shared_ptr<RenderFeature>& f) { return f.get() == feature; });
}

int RenderPipeline::AddOverlay(std::function<void(UiBatch&)> submit, int order) {
    int id = _nextOverlayId++;
    Overlay o{id, order, std::move(submit)};
    // upper_bound puts a new overlay after those of equal order, so ties keep the order they were
    // added in. With orders 0, 10, 10, a new 10 goes to the end and a new 5 goes to index 1.
    auto at = std::upper_bound(_overlays.begin(), _overlays.end(), order, [](int value, const Overlay& x) { return value < x.order; });
    _overlays.insert(at, std::move(o));
    return id;
}

void RenderPipeline::RemoveOverlay(int id) {
    std::erase_if(_overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderPipeline::UpdateVisibility() {
    _frameCameras = _cameras;
    // Lower depth draws first; the stable sort keeps cameras of equal depth in the order they were
    // registered.
    std::stable_sort(_frameCameras.begin(), _frameCameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // The lists keep their storage from frame to frame.
    _visiblePerCamera.resize(_frameCameras.size());
    for (auto& list : _visiblePerCamera) list.clear();
    std::vector<uint8_t>& seen = _seen;
    std::vector<Bounds>& bounds = _bounds;
    seen.assign(_renderers.size(), 0);
    bounds.resize(_renderers.size());
    // Bounds are worked out once per renderer here and reused for each camera below.
    for (size_t i = 0; i < _renderers.size(); ++i) bounds[i] = _renderers[i]->bounds();
    for (size_t c = 0; c < _frameCameras.size(); ++c) {
        const Camera* camera = _frameCameras[c];
        Plane planes[6];
        camera->GetFrustumPlanes(planes);
        auto& visible = _visiblePerCamera[c];
        for (size_t i = 0; i < _renderers.size(); ++i) {
            Renderer* r = _renderers[i];
            // The mask has one bit per layer: layer 3 tests bit value 8. The & 31 keeps the shift
            // within the 32 bits.
            if (!(camera->cullingMask & (1 << (r->gameObject().layer & 31)))) continue;
            if (!BoundsInFrustum(planes, bounds[i].center, bounds[i].extents)) continue;
            visible.push_back(r);
            seen[i] = 1;
        }
    }
    int visibleCount = 0;
    // The flags are 0 or 1, so a renderer seen by two cameras counts once.
    for (uint8_t s : seen) visibleCount += s;
    _stats.visibleRenderers = visibleCount;
    _stats.cameras = int(_frameCameras.size());
    // Callbacks may enable, disable or destroy renderers; walk a copy by handle.
    std::vector<std::pair<Ref<Renderer>, bool>> changes;
    for (size_t i = 0; i < _renderers.size(); ++i)
        if (_renderers[i]->isVisible() != bool(seen[i])) changes.emplace_back(_renderers[i], bool(seen[i]));
    for (auto& [ref, visible] : changes)
        if (Renderer* r = ref.get(); r && r->isActiveAndEnabled()) r->SetVisible(visible);
}

// The first camera without a target texture decides; with none the answer is false and BeginFrame
// clears. On a 1920x1080 screen a camera covering just the left 960 pixels also gives false, as
// the right half would keep old pixels.
bool RenderPipeline::FirstScreenCameraClearsAll(int screenW, int screenH) const {
    for (const Camera* camera : _frameCameras) {
        if (!camera || camera->targetTexture) continue;
        const bool clearsColor = camera->clearFlags == Camera::ClearFlags::SolidColor || camera->clearFlags == Camera::ClearFlags::Skybox;
        const Rect r = camera->pixelRect();
        return clearsColor && r.x <= 0 && r.y <= 0 && r.xMax() >= float(screenW) && r.yMax() >= float(screenH);
    }
    return false;
}

RenderTexture* RenderPipeline::BeginFrame(int screenW, int screenH, RenderTexture& frame) {
    Gpu& gpu = *_gpu;
    // The screen image the cameras draw into: the frame itself when nothing is scaled or multisampled.
    const float scale = QualitySettings::renderScale();
    const int samples = std::min(QualitySettings::antiAliasing(), GraphicsDevice::maxSamples());
    RenderTexture* screen = &frame;
    if (scale < 0.999f || samples > 1) {
        // Rounded up and kept at 1 or more: 1281 pixels at scale 0.5 give 640.5, so 641.
        int w = std::max(1, int(std::ceil(float(screenW) * scale))), h = std::max(1, int(std::ceil(float(screenH) * scale)));
        if (!gpu.sceneTarget) {
            gpu.sceneTarget = std::make_unique<RenderTexture>(w, h, 24, samples);
            gpu.sceneTarget->name = "Screen";
        }
        if (gpu.sceneTarget->width() != w || gpu.sceneTarget->height() != h || gpu.sceneTarget->antiAliasing() != samples) {
            // Release also forgets an earlier failure to create the target, so the new size or
            // sample count gets a fresh try.
            gpu.sceneTarget->Release();
            gpu.sceneTarget->SetSize(w, h);
            gpu.sceneTarget->SetAntiAliasing(samples);
        }
        // If the scaled target cannot be made, the cameras draw straight into the frame, without
        // scaling or multisampling.
        if (gpu.sceneTarget->Create()) screen = gpu.sceneTarget.get();
    }
    // Screen pixels the first camera does not clear must not show the last frame.
    glBindFramebuffer(GL_FRAMEBUFFER, screen->Framebuffer());
    glViewport(0, 0, screen->width(), screen->height());
    if (!FirstScreenCameraClearsAll(screenW, screenH)) {
        gpu.SetDepth(true, true);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | kClearDepthAndStencil);
    }

    // Per-frame values.
    if (Light* light = mainLight()) {
        // Negated to point towards the light. Without a directional light the colour is black, and
        // straight up merely stands in as a unit vector.
        gpu.lightDirection = -light->transform().forward();
        Color c = light->color * light->intensity;
        gpu.lightColor = {c.r, c.g, c.b};
    } else {
        gpu.lightDirection = {0, 1, 0};
        gpu.lightColor = {0, 0, 0};
    }
    Color sky = RenderSettings::ambientSkyColor * RenderSettings::ambientIntensity;
    Color ground = RenderSettings::ambientGroundColor * RenderSettings::ambientIntensity;
    gpu.ambientSky = {sky.r, sky.g, sky.b};
    gpu.ambientGround = {ground.r, ground.g, ground.b};
    gpu.time = {float(Time::time), float(Time::time / 20), float(std::sin(Time::time)), Time::deltaTime};
    return screen;
}

void RenderPipeline::Render() {
    UpdateVisibility();
    // Reset before the device check, so a run without GL reports zero draws rather than old
    // counts.
    _stats.drawCalls = _stats.shadowCasterDraws = _stats.triangles = _stats.overlayQuads = _stats.stateChanges = 0;
    if (!GraphicsDevice::available()) return;
    _staticBatches->Update(_renderers);
    _stats.batchedRenderers = _staticBatches->batchedRenderers();

    Gpu& gpu = *_gpu;
    gpu.EnsureCreated();
    gpu.stats = &_stats;
    gpu.ResetStateCache();
    ++gpu.frameStamp;
    glFrontFace(GL_CW);  // the engine's triangles wind clockwise seen from the front
    glDisable(GL_SCISSOR_TEST);

    const int screenW = std::max(Device::screenWidth(), 1), screenH = std::max(Device::screenHeight(), 1);
    RenderTexture* frame = GraphicsDevice::EnsureFrameTarget(screenW, screenH);
    if (!frame) return;
    RenderTexture* screen = BeginFrame(screenW, screenH, *frame);

    // Built on the first frame that has a device, then kept. The order matters: cameras need the
    // finished shadow map, the blit needs the finished screen image, and the overlay goes on top.
    if (_framePasses.empty()) {
        _forward = std::make_shared<ForwardFeature>();
        _framePasses.push_back(std::make_unique<ShadowPass>());
        _framePasses.push_back(std::make_unique<CamerasPass>());
        _framePasses.push_back(std::make_unique<ScreenBlitPass>());
        _framePasses.push_back(std::make_unique<OverlayPass>());
    }
    FrameContext context{gpu,           _stats,           *frame,          *screen, screenW, screenH, mainLight(), _renderers,
                         *_staticBatches, _frameCameras, _visiblePerCamera, {},      {}};
    // Features may add or remove features while they run; the frame keeps the list it began with.
    context.features.reserve(_features.size() + 1);
    // The forward feature goes first, so its passes precede those of other features at the same
    // event.
    context.features.push_back(_forward);
    // The copied shared_ptrs also keep a feature alive for the rest of the frame if it is removed
    // meanwhile.
    context.features.insert(context.features.end(), _features.begin(), _features.end());
    if (!_overlays.empty()) {
        // Overlays may add or remove overlays while they submit; the pass walks a copy.
        context.submitOverlays = [this](UiBatch& batch) {
            // The copy is taken when the pass calls this, so overlays added before then are
            // included, provided the list was not empty when the context was built.
            for (const Overlay& overlay : std::vector<Overlay>(_overlays)) overlay.submit(batch);
        };
    }
    for (auto& pass : _framePasses) pass->Execute(context);

    frame->MarkRendered();
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Keeps the recorded program equal to the one GL has bound; a stale record could make a later
    // switch look unnecessary.
    gpu.program = 0;
    glUseProgram(0);
}

} // namespace engine
