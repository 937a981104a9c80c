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
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

namespace engine {

RenderPipeline::RenderPipeline(Scene& scene) : _scene(scene), _gpu(std::make_unique<Gpu>()) {}

RenderPipeline::~RenderPipeline() {
    for (Renderer* r : _renderers) r->pipelineIndex = -1;
}

void RenderPipeline::Register(Renderer* renderer) {
    if (renderer->pipelineIndex >= 0) return;
    renderer->pipelineIndex = int(_renderers.size());
    _renderers.push_back(renderer);
}

void RenderPipeline::Unregister(Renderer* renderer) {
    int index = renderer->pipelineIndex;
    if (index < 0 || size_t(index) >= _renderers.size() || _renderers[size_t(index)] != renderer) return;
    _renderers[size_t(index)] = _renderers.back();
    _renderers[size_t(index)]->pipelineIndex = index;
    _renderers.pop_back();
    renderer->pipelineIndex = -1;
    // A renderer going away mid-frame must not stay in the lists of the frame.
    for (auto& list : _visiblePerCamera) std::erase(list, renderer);
}

void RenderPipeline::Register(Camera* camera) {
    if (std::find(_cameras.begin(), _cameras.end(), camera) == _cameras.end()) _cameras.push_back(camera);
}
void RenderPipeline::Unregister(Camera* camera) {
    std::erase(_cameras, camera);
    auto it = std::find(_frameCameras.begin(), _frameCameras.end(), camera);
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
    auto at = std::upper_bound(_overlays.begin(), _overlays.end(), order, [](int value, const Overlay& x) { return value < x.order; });
    _overlays.insert(at, std::move(o));
    return id;
}

void RenderPipeline::RemoveOverlay(int id) {
    std::erase_if(_overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderPipeline::UpdateVisibility() {
    _frameCameras = _cameras;
    std::stable_sort(_frameCameras.begin(), _frameCameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // The lists keep their storage from frame to frame.
    _visiblePerCamera.resize(_frameCameras.size());
    for (auto& list : _visiblePerCamera) list.clear();
    std::vector<uint8_t>& seen = _seen;
    std::vector<Bounds>& bounds = _bounds;
    seen.assign(_renderers.size(), 0);
    bounds.resize(_renderers.size());
    for (size_t i = 0; i < _renderers.size(); ++i) bounds[i] = _renderers[i]->bounds();
    for (size_t c = 0; c < _frameCameras.size(); ++c) {
        const Camera* camera = _frameCameras[c];
        Plane planes[6];
        camera->GetFrustumPlanes(planes);
        auto& visible = _visiblePerCamera[c];
        for (size_t i = 0; i < _renderers.size(); ++i) {
            Renderer* r = _renderers[i];
            if (!(camera->cullingMask & (1 << (r->gameObject().layer & 31)))) continue;
            if (!BoundsInFrustum(planes, bounds[i].center, bounds[i].extents)) continue;
            visible.push_back(r);
            seen[i] = 1;
        }
    }
    int visibleCount = 0;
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

} // namespace

void RenderPipeline::Render() {
    UpdateVisibility();
    _stats.drawCalls = _stats.shadowCasterDraws = _stats.triangles = _stats.overlayQuads = 0;
    if (!GraphicsDevice::available()) return;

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

    // The screen image the cameras draw into: the frame itself when nothing is scaled or multisampled.
    const float scale = QualitySettings::renderScale();
    const int samples = std::min(QualitySettings::antiAliasing(), GraphicsDevice::maxSamples());
    RenderTexture* screen = frame;
    if (scale < 0.999f || samples > 1) {
        int w = std::max(1, int(std::ceil(float(screenW) * scale))), h = std::max(1, int(std::ceil(float(screenH) * scale)));
        if (!gpu.sceneTarget) {
            gpu.sceneTarget = std::make_unique<RenderTexture>(w, h, 24, samples);
            gpu.sceneTarget->name = "Screen";
        }
        if (gpu.sceneTarget->width() != w || gpu.sceneTarget->height() != h || gpu.sceneTarget->antiAliasing() != samples) {
            gpu.sceneTarget->Release();
            gpu.sceneTarget->SetSize(w, h);
            gpu.sceneTarget->SetAntiAliasing(samples);
        }
        if (gpu.sceneTarget->Create()) screen = gpu.sceneTarget.get();
    }
    // Screen pixels the first camera does not clear must not show the last frame.
    glBindFramebuffer(GL_FRAMEBUFFER, screen->Framebuffer());
    glViewport(0, 0, screen->width(), screen->height());
    gpu.SetDepth(true, true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Per-frame values.
    Light* light = mainLight();
    if (light) {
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
    gpu.time = {Time::time, Time::time / 20, std::sin(Time::time), Time::deltaTime};

    // ---- shadow map of the main light, fitted to the main camera's near view ----
    gpu.shadowsOn = false;
    const Camera* viewer = Camera::main();
    if (!viewer)
        for (const Camera* c : _frameCameras)
            if (c && !c->targetTexture) { viewer = c; break; }
    const int shadowRes = QualitySettings::shadowResolution();
    if (light && light->shadows != Light::Shadows::None && shadowRes > 0 && viewer && gpu.shadowCaster) {
        gpu.EnsureShadowMap(shadowRes);
        if (gpu.shadowTexture) {
            const float distance = std::min(viewer->farClipPlane, std::max(QualitySettings::shadowDistance(), viewer->nearClipPlane + 0.1f));
            Matrix4x4 invViewProj = (Matrix4x4::Perspective(viewer->fieldOfView, viewer->aspect(), viewer->nearClipPlane, distance) *
                                     viewer->worldToCameraMatrix()).inverse();
            if (viewer->orthographic) {
                float h = viewer->orthographicSize, w = h * viewer->aspect();
                invViewProj = (Matrix4x4::Ortho(-w, w, -h, h, viewer->nearClipPlane, distance) * viewer->worldToCameraMatrix()).inverse();
            }
            Vector3 corners[8];
            Vector3 centre;
            for (int i = 0; i < 8; ++i) {
                corners[i] = invViewProj.MultiplyPoint({(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f});
                centre += corners[i];
            }
            centre /= 8;
            float radius = 0;
            for (const Vector3& c : corners) radius = std::max(radius, (c - centre).magnitude());
            radius = std::ceil(radius * 4) / 4;  // a steady size keeps shadow edges from crawling
            const Quaternion rotation = light->transform().rotation();
            const Vector3 forward = rotation * Vector3::forward;
            // Snap the centre to whole texels of the map in the light's plane.
            Matrix4x4 lightToWorld = Matrix4x4::TRS(Vector3::zero, rotation, Vector3::one);
            Matrix4x4 worldToLight = lightToWorld.inverse();
            Vector3 lc = worldToLight.MultiplyPoint3x4(centre);
            const float texel = 2 * radius / float(shadowRes);
            lc.x = std::floor(lc.x / texel) * texel;
            lc.y = std::floor(lc.y / texel) * texel;
            // Casters between the light and the view volume must still land in the map.
            float back = radius;
            for (Renderer* r : _renderers) {
                if (r->shadowCastingMode == Renderer::ShadowCasting::Off) continue;
                Bounds b = r->bounds();
                float d = Vector3::Dot(b.center, forward) - lc.z;
                float reach = b.extents.magnitude();
                if (d - reach < -back) back = std::min(-(d - reach), radius + 200);
            }
            Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Translate(-lc) * worldToLight;
            Matrix4x4 proj = Matrix4x4::Ortho(-radius, radius, -radius, radius, -back, radius);
            Matrix4x4 lightViewProj = proj * view;
            const Matrix4x4 bias = Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
            gpu.shadowMatrix = bias * lightViewProj;
            const float depthRange = radius + back;
            gpu.shadowParams = {Mathf::Clamp01(light->shadowStrength), light->shadowBias * 10 / std::max(depthRange, 1.0f) + 0.0005f,
                                light->shadowNormalBias * texel, 1.0f / float(shadowRes)};
            if (light->shadows == Light::Shadows::Hard) gpu.shadowParams.w = 0;  // no filtering taps

            glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo);
            glViewport(0, 0, shadowRes, shadowRes);
            gpu.SetDepth(true, true);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 2.0f);
            gpu.view = view;
            gpu.viewProj = lightViewProj;
            gpu.cameraPosition = centre - forward * back;
            gpu.screenParams = {float(shadowRes), float(shadowRes), 1.0f / float(shadowRes), 1.0f / float(shadowRes)};
            ++gpu.cameraStamp;
            Plane planes[6];
            ExtractFrustumPlanes(lightViewProj, planes);
            CameraView shadowView;
            shadowView.position = gpu.cameraPosition;
            shadowView.forward = forward;
            shadowView.up = rotation * Vector3::up;
            shadowView.right = rotation * Vector3::right;
            shadowView.shadowPass = true;
            gpu.queue.Clear();
            for (Renderer* r : _renderers) {
                if (r->shadowCastingMode == Renderer::ShadowCasting::Off) continue;
                Bounds b = r->bounds();
                if (!BoundsInFrustum(planes, b.center, b.extents)) continue;
                r->CollectDraws(gpu.queue, shadowView);
            }
            for (const DrawItem& item : gpu.queue.items) {
                if (item.material->renderQueue >= Shader::Transparent) continue;  // see-through things cast no shadow
                gpu.Draw(item, gpu.shadowCaster.get());
                ++_stats.shadowCasterDraws;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            gpu.shadowsOn = true;
        }
    }
    glActiveTexture(GL_TEXTURE15);
    glBindTexture(GL_TEXTURE_2D, gpu.shadowsOn ? gpu.shadowTexture : gpu.dummyShadow);
    glActiveTexture(GL_TEXTURE0);
    gpu.programs.clear();  // shadow values changed after the casters' programs took them
    ++gpu.frameStamp;

    // ---- cameras ----
    for (size_t ci = 0; ci < _frameCameras.size(); ++ci) {
        Camera* camera = _frameCameras[ci];
        if (!camera) continue;
        RenderTexture* target = camera->targetTexture ? camera->targetTexture.get() : screen;
        if (!target->Create()) continue;
        // The camera's rectangle, in the target's pixels (the screen image may be scaled).
        Rect r = camera->pixelRect();
        float sx = camera->targetTexture ? 1.0f : float(screen->width()) / float(screenW);
        float sy = camera->targetTexture ? 1.0f : float(screen->height()) / float(screenH);
        int vp[4] = {int(std::lround(r.x * sx)), int(std::lround(r.y * sy)), int(std::lround(r.width * sx)), int(std::lround(r.height * sy))};
        if (vp[2] <= 0 || vp[3] <= 0) continue;

        RenderContext::Impl ctxImpl{gpu, *camera, *target, target, {vp[0], vp[1], vp[2], vp[3]}, {}};
        RenderContext ctx(ctxImpl);
        glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
        glViewport(vp[0], vp[1], vp[2], vp[3]);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp[0], vp[1], vp[2], vp[3]);
        gpu.view = camera->worldToCameraMatrix();
        gpu.viewProj = camera->projectionMatrix() * gpu.view;
        gpu.cameraPosition = camera->transform().position();
        gpu.screenParams = {float(vp[2]), float(vp[3]), 1.0f / float(vp[2]), 1.0f / float(vp[3])};
        ++gpu.cameraStamp;

        const Color bg = camera->backgroundColor;
        switch (camera->clearFlags) {
        case Camera::ClearFlags::SolidColor: ctx.ClearRenderTarget(true, true, bg); break;
        case Camera::ClearFlags::Skybox:
            ctx.ClearRenderTarget(true, true, bg);
            if (gpu.sky) {
                PropertyBlock values;
                values.SetColor(Shader::PropertyToID("_TopColor"), bg);
                values.SetColor(Shader::PropertyToID("_HorizonColor"), Lighter(bg));
                const Transform& t = camera->transform();
                const float tanY = camera->orthographic ? 0.0f : std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad);
                values.SetVector(Shader::PropertyToID("_CameraForward"), Vector4(t.forward(), 0));
                values.SetVector(Shader::PropertyToID("_CameraRight"), Vector4(t.right(), tanY * camera->aspect()));
                values.SetVector(Shader::PropertyToID("_CameraUp"), Vector4(t.up(), tanY));
                gpu.DrawFullScreen(*gpu.sky, nullptr, values);
            }
            break;
        case Camera::ClearFlags::Depth: ctx.ClearRenderTarget(true, false, bg); break;
        case Camera::ClearFlags::Nothing: break;
        }
        glDisable(GL_SCISSOR_TEST);

        // Gather, then sort: opaque by state and front to back, transparent back to front.
        gpu.queue.Clear();
        const CameraView view = ViewOf(*camera);
        for (Renderer* renderer : _visiblePerCamera[ci]) renderer->CollectDraws(gpu.queue, view);
        gpu.opaque.clear();
        gpu.transparent.clear();
        for (const DrawItem& item : gpu.queue.items)
            (item.material->renderQueue >= Shader::Transparent ? gpu.transparent : gpu.opaque).push_back(&item);
        std::sort(gpu.opaque.begin(), gpu.opaque.end(), [](const DrawItem* a, const DrawItem* b) {
            if (a->material->renderQueue != b->material->renderQueue) return a->material->renderQueue < b->material->renderQueue;
            if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
            if (a->material->shader() != b->material->shader()) return a->material->shader() < b->material->shader();
            if (a->material != b->material) return a->material < b->material;
            return a->distance < b->distance;
        });
        std::stable_sort(gpu.transparent.begin(), gpu.transparent.end(), [](const DrawItem* a, const DrawItem* b) {
            if (a->material->renderQueue != b->material->renderQueue) return a->material->renderQueue < b->material->renderQueue;
            if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
            return a->distance > b->distance;
        });

        for (auto& feature : std::vector<std::shared_ptr<RenderFeature>>(_features)) feature->AddRenderPasses(ctx);
        auto runPasses = [&](RenderPass::Event event) {
            for (RenderPass* pass : ctxImpl.passes) {
                if (pass->renderPassEvent != event) continue;
                pass->Configure(ctx);
                pass->Execute(ctx);
                ctx.SetRenderTarget(nullptr);
            }
        };

        for (const DrawItem* item : gpu.opaque) gpu.Draw(*item, nullptr);
        runPasses(RenderPass::Event::AfterRenderingOpaques);
        if (QualitySettings::active().opaqueTexture && !camera->targetTexture) {
            if (!gpu.opaqueCopy || gpu.opaqueCopy->width() != target->width() || gpu.opaqueCopy->height() != target->height()) {
                gpu.opaqueCopy = std::make_shared<RenderTexture>(target->width(), target->height(), 0, 1);
                gpu.opaqueCopy->name = "_CameraOpaqueTexture";
                Shader::SetGlobalTexture("_CameraOpaqueTexture", gpu.opaqueCopy);
            }
            target->MarkRendered();
            ctx.Blit(*target, *gpu.opaqueCopy);
        }
        for (const DrawItem* item : gpu.transparent) gpu.Draw(*item, nullptr);
        runPasses(RenderPass::Event::AfterRenderingTransparents);
        target->MarkRendered();
    }
    gpu.queue.Clear();

    // ---- the screen image onto the frame, then the overlay ----
    if (screen != frame) {
        screen->ResolveAntiAliasing();
        const GLuint read = screen->ResolvedFramebuffer(), draw = frame->Framebuffer();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
        glBlitFramebuffer(0, 0, screen->width(), screen->height(), 0, 0, frame->width(), frame->height(), GL_COLOR_BUFFER_BIT,
                          screen->width() == frame->width() ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frame->Framebuffer());
    glViewport(0, 0, frame->width(), frame->height());

    if (!_overlays.empty() && gpu.ui) {
        UiBatch batch({float(frame->width()), float(frame->height())});
        for (auto& overlay : std::vector<Overlay>(_overlays)) overlay.submit(batch);
        const auto& quads = batch.quads();
        _stats.overlayQuads = int(quads.size());
        const Shader::Program* p = gpu.ui->GetProgram(0);
        if (p && !quads.empty()) {
            gpu.uiVertices.resize(quads.size() * 4 * 8);
            gpu.uiIndices.resize(quads.size() * 6);
            for (size_t q = 0; q < quads.size(); ++q) {
                const UiBatch::Quad& quad = quads[q];
                for (int k = 0; k < 4; ++k) {
                    float* v = &gpu.uiVertices[(q * 4 + size_t(k)) * 8];
                    v[0] = quad.positions[k].x; v[1] = quad.positions[k].y;
                    v[2] = quad.uvs[k].x; v[3] = quad.uvs[k].y;
                    v[4] = quad.color.r; v[5] = quad.color.g; v[6] = quad.color.b; v[7] = quad.color.a;
                }
                const uint32_t base = uint32_t(q * 4);
                // Corners run bottom-left, bottom-right, top-right, top-left: clockwise on screen.
                const uint32_t idx[6] = {base, base + 3, base + 2, base, base + 2, base + 1};
                std::copy(std::begin(idx), std::end(idx), &gpu.uiIndices[q * 6]);
            }
            glBindVertexArray(gpu.uiVao);
            glBindBuffer(GL_ARRAY_BUFFER, gpu.uiVbo);
            const size_t vbytes = gpu.uiVertices.size() * sizeof(float), ibytes = gpu.uiIndices.size() * sizeof(uint32_t);
            if (vbytes > gpu.uiVboCapacity) {
                gpu.uiVboCapacity = vbytes * 2;
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gpu.uiVboCapacity), nullptr, GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), gpu.uiVertices.data());
            if (ibytes > gpu.uiIboCapacity) {
                gpu.uiIboCapacity = ibytes * 2;
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(gpu.uiIboCapacity), nullptr, GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), gpu.uiIndices.data());

            gpu.screenParams = {float(frame->width()), float(frame->height()), 1.0f / float(frame->width()), 1.0f / float(frame->height())};
            ++gpu.cameraStamp;
            gpu.UseProgram(*p);
            gpu.SetBlend(Shader::Blend::Alpha);
            gpu.SetDepth(false, false);
            gpu.SetCull(Shader::Cull::Off);
            int mainTexUnit = -1;
            const int mainTex = Shader::PropertyToID("_MainTex");
            for (const Shader::Uniform& u : p->uniforms)
                if (u.propertyId == mainTex) mainTexUnit = u.textureUnit;
            const auto& clips = batch.clipRects();
            size_t start = 0;
            while (start < quads.size()) {
                size_t end = start + 1;
                while (end < quads.size() && quads[end].texture == quads[start].texture && quads[end].clip == quads[start].clip) ++end;
                if (mainTexUnit >= 0) gpu.BindTexture(mainTexUnit, quads[start].texture);
                glActiveTexture(GL_TEXTURE0);
                if (quads[start].clip >= 0) {
                    const Rect& c = clips[size_t(quads[start].clip)];
                    glEnable(GL_SCISSOR_TEST);
                    glScissor(int(std::floor(c.x)), int(std::floor(c.y)), int(std::ceil(c.width)), int(std::ceil(c.height)));
                } else {
                    glDisable(GL_SCISSOR_TEST);
                }
                glDrawElements(GL_TRIANGLES, GLsizei((end - start) * 6), GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(start * 6 * sizeof(uint32_t)));
                ++_stats.drawCalls;
                start = end;
            }
            glDisable(GL_SCISSOR_TEST);
            glBindVertexArray(0);
        }
    }
    frame->MarkRendered();
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gpu.program = 0;
    glUseProgram(0);
}

} // namespace engine
