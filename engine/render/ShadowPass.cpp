#include "engine/render/ShadowPass.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatches.h"

namespace engine {

namespace {

// The camera shadows are fitted to: the main camera, else the first that draws to the screen.
const Camera* ShadowViewer(const std::vector<Camera*>& cameras) {
    if (const Camera* main = Camera::main()) return main;
    for (const Camera* c : cameras)
        if (c && !c->targetTexture) return c;
    return nullptr;
}

// Whether the box swept from its place along `travel` (the light's direction) misses the frustum:
// wholly behind one of its planes and moving no nearer to it, it can shadow nothing inside.
bool SweptBoxMissesFrustum(const Plane planes[6], const Bounds& b, const Vector3& travel) {
    for (int i = 0; i < 6; ++i) {
        const Vector3& n = planes[i].normal;
        const float reach = std::fabs(n.x) * b.extents.x + std::fabs(n.y) * b.extents.y + std::fabs(n.z) * b.extents.z;
        if (Vector3::Dot(n, b.center) + planes[i].distance + reach < 0 && Vector3::Dot(n, travel) <= 0) return true;
    }
    return false;
}

// Every camera of the frame samples the one map, so a caster is kept while its shadow can fall in
// the view of any of them.
struct ShadowReceiverViews {
    std::vector<std::array<Plane, 6>> frustums;

    explicit ShadowReceiverViews(const std::vector<Camera*>& cameras) {
        for (const Camera* c : cameras) {
            if (!c) continue;
            frustums.emplace_back();
            c->GetFrustumPlanes(frustums.back().data());
        }
    }
    bool CanShadow(const Bounds& b, const Vector3& travel) const {
        for (const auto& planes : frustums)
            if (!SweptBoxMissesFrustum(planes.data(), b, travel)) return true;
        return false;
    }
};

void CopyDepth(GLuint from, GLuint to, int size) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, to);
}

// Fills the bound, not yet cleared map. The still casters (static batches) are drawn into a copy
// of their own only when the light's view or they change; other frames start from that copy
// and draw only what moves.
void DrawCasters(RenderPipeline::Gpu& gpu, const std::vector<const DrawItem*>& casters, const Matrix4x4& lightViewProj, int size,
                 uint32_t batchGeneration) {
    std::vector<const DrawItem*> still, moving;
    for (const DrawItem* item : casters) (item->staticGeometry ? still : moving).push_back(item);
    RenderPipeline::Gpu::StillShadowKey key{lightViewProj, size, batchGeneration, {}};
    for (const DrawItem* item : still) key.runs.emplace_back(item->mesh, item->subMesh, item->subMeshCount);
    if (gpu.stillShadowTexture && gpu.stillShadowValid && key == gpu.stillShadowKey) {
        CopyDepth(gpu.stillShadowFbo, gpu.shadowFbo, size);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
        gpu.DrawAll(still, gpu.shadowCaster.get());
        if (gpu.stillShadowTexture) {
            CopyDepth(gpu.shadowFbo, gpu.stillShadowFbo, size);
            glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo);
            gpu.stillShadowKey = std::move(key);
            gpu.stillShadowValid = true;
        }
    }
    gpu.DrawAll(moving, gpu.shadowCaster.get());
}

} // namespace

void ShadowPass::Execute(FrameContext& frame) {
    RenderPipeline::Gpu& gpu = frame.gpu;
    gpu.shadowsOn = false;
    const Light* light = frame.light;
    const Camera* viewer = ShadowViewer(frame.cameras);
    const int shadowRes = QualitySettings::shadowResolution();
    const bool wanted = light && light->shadows != Light::Shadows::None && shadowRes > 0 && viewer && gpu.shadowCaster;
    if (wanted) gpu.EnsureShadowMap(shadowRes);
    if (wanted && gpu.shadowTexture) {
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
        for (Renderer* r : frame.renderers) {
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
        gpu.softShadows = light->shadows == Light::Shadows::Soft && QualitySettings::active().softShadows;

        glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo);
        glViewport(0, 0, shadowRes, shadowRes);
        gpu.SetDepth(true, true);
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
        const ShadowReceiverViews receivers(frame.cameras);
        gpu.queue.Clear();
        std::vector<Renderer*>& casters = gpu.casters;
        casters.clear();
        for (Renderer* r : frame.renderers) {
            if (r->shadowCastingMode == Renderer::ShadowCasting::Off) continue;
            Bounds b = r->bounds();
            if (BoundsInFrustum(planes, b.center, b.extents) && receivers.CanShadow(b, forward)) casters.push_back(r);
        }
        CollectViewDraws(gpu.queue, frame.staticBatches, casters, shadowView);
        std::vector<const DrawItem*>& opaque = gpu.opaque;
        opaque.clear();
        for (const DrawItem& item : gpu.queue.items)
            if (!item.material->isTransparent()) opaque.push_back(&item);  // see-through things cast no shadow
        // Copies of one mesh side by side draw as instances.
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem* a, const DrawItem* b) {
            if (a->mesh != b->mesh) return a->mesh < b->mesh;
            if (a->subMesh != b->subMesh) return a->subMesh < b->subMesh;
            return (a->material->cull == Shader::Cull::Off) < (b->material->cull == Shader::Cull::Off);
        });
        const int before = frame.stats.drawCalls;
        DrawCasters(gpu, opaque, lightViewProj, shadowRes, frame.staticBatches.generation());
        frame.stats.shadowCasterDraws += frame.stats.drawCalls - before;
        glDisable(GL_POLYGON_OFFSET_FILL);
        gpu.shadowsOn = true;
    }
    glActiveTexture(GL_TEXTURE15);
    glBindTexture(GL_TEXTURE_2D, gpu.shadowsOn ? gpu.shadowTexture : gpu.dummyShadow);
    glActiveTexture(GL_TEXTURE0);
    gpu.programs.clear();  // shadow values changed after the casters' programs took them
    ++gpu.frameStamp;
}

} // namespace engine
