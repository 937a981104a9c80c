/*
 * Turns a camera's transform, lens settings and target size into matrices, and uses them to
 * convert points between world, viewport and screen space, to cast rays and to cull boxes. Results
 * are computed on request from the current fields, so a changed field shows in the next call,
 * unless a set aspect or projection overrides it. Screen conversions go through viewport space,
 * and the world ones rest on viewProjectionMatrix. Enabling a camera registers it with the scene's
 * RenderPipeline, whose list main and allCameras read.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTextureCodec.h"

namespace engine {

REFLECT_COMPONENT(Camera) {
    type.Field("fieldOfView", &Camera::fieldOfView);
    type.Field("nearClipPlane", &Camera::nearClipPlane);
    type.Field("farClipPlane", &Camera::farClipPlane);
    type.Field("depth", &Camera::depth);
    type.Field("clearFlags", &Camera::clearFlags);
    type.Field("backgroundColor", &Camera::backgroundColor);
    type.Field("cullingMask", &Camera::cullingMask);
    type.Field("orthographic", &Camera::orthographic);
    type.Field("orthographicSize", &Camera::orthographicSize);
    type.Field("targetTexture", &Camera::targetTexture);
}

Camera* Camera::main() {
    Scene* scene = Scene::active();
    if (!scene) return nullptr;
    RenderPipeline* pipeline = scene->FindService<RenderPipeline>();
    if (!pipeline) return nullptr;
    // With several tagged cameras, the earliest in the pipeline's list wins.
    for (Camera* c : pipeline->cameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    Scene* scene = Scene::active();
    RenderPipeline* pipeline = scene ? scene->FindService<RenderPipeline>() : nullptr;
    return pipeline ? pipeline->cameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() { scene().Service<RenderPipeline>().Register(this); }
void Camera::OnDisable() { scene().Service<RenderPipeline>().Unregister(this); }

Rect Camera::pixelRect() const {
    float w = targetTexture ? float(targetTexture->width()) : float(Device::screenWidth());
    float h = targetTexture ? float(targetTexture->height()) : float(Device::screenHeight());
    Rect r = rect;
    // Clamps the edges, not the size, so a rectangle hanging over the target is cut off: x 0.5
    // with width 1 on an 800 pixel wide target gives 400 to 800, a width of 400.
    float x0 = Mathf::Clamp01(r.x), y0 = Mathf::Clamp01(r.y);
    float x1 = Mathf::Clamp01(r.x + r.width), y1 = Mathf::Clamp01(r.y + r.height);
    return Rect::MinMaxRect(x0 * w, y0 * h, x1 * w, y1 * h);
}

int Camera::pixelWidth() const { return int(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return int(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    if (_aspect) return *_aspect;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Unit scale keeps the object's own scale out of the view. The z flip below then turns forward
    // +z into GL's -z: a point 5 units ahead ends up at z -5.
    Matrix4x4 cameraToWorld = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one);
    return Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (_projection) return *_projection;
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector4 clip = viewProjectionMatrix() * Vector4(world, 1);
    // The distance in front of the camera comes from the view itself, so it stays right for
    // points behind the camera, where the clip w flips sign.
    float distance = Vector3::Dot(world - transform().position(), transform().forward());
    // In a perspective view w is 0 for a point in the camera's own plane; the tiny divisor avoids
    // dividing by zero.
    float w = clip.w != 0 ? clip.w : 1e-20f;
    return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, distance};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    return {r.width != 0 ? (s.x - r.x) / r.width : 0, r.height != 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    // The point on the view ray through (x, y) at distance z in front of the camera.
    Ray ray = ViewportPointToRay(v);
    Vector3 forward = transform().forward();
    // The part of the ray direction that points forward. Dividing by it makes v.z a depth along
    // forward, not a length along the slanted ray: with 0.8 and a depth of 4, the direction is
    // scaled by 5.
    float along = Vector3::Dot(ray.direction, forward);
    Vector3 origin = transform().position();
    if (orthographic) {
        // Orthographic rays are parallel and need not pass through the camera position, so step
        // back from the near plane to the camera's plane, then go v.z forward.
        Vector3 nearPoint = ray.origin - forward * nearClipPlane;
        return nearPoint + forward * v.z;
    }
    return origin + ray.direction * (along != 0 ? v.z / along : 0);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
    Matrix4x4 inverse = viewProjectionMatrix().inverse();
    float ndcX = v.x * 2 - 1, ndcY = v.y * 2 - 1;
    Vector3 nearPoint = inverse.MultiplyPoint({ndcX, ndcY, -1});
    Vector3 farPoint = inverse.MultiplyPoint({ndcX, ndcY, 1});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::GetFrustumPlanes(Plane planes[6]) const { ExtractFrustumPlanes(viewProjectionMatrix(), planes); }

void ExtractFrustumPlanes(const Matrix4x4& m, Plane planes[6]) {
    // A point is visible when x, y and z lie between -w and w in clip space. Each of these tests
    // is a sum or difference of rows, such as x + w >= 0 for r3 + r0, which is a plane equation in
    // world space.
    Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    Vector4 rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        Vector3 n{rows[i].x, rows[i].y, rows[i].z};
        float length = n.magnitude();
        if (length <= 0) length = 1;
        planes[i].normal = n / length;
        planes[i].distance = rows[i].w / length;
    }
}

bool BoundsInFrustum(const Plane planes[6], const Vector3& c, const Vector3& e) {
    for (int i = 0; i < 6; ++i) {
        const Vector3& n = planes[i].normal;
        // How far the box extends from its centre along the normal. Only a box wholly behind one
        // plane is rejected: with normal (1, 0, 0), distance 10 and extent 2, a centre at x -11
        // passes (1) and one at -13 fails (-1).
        float reach = std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z;
        if (Vector3::Dot(n, c) + planes[i].distance + reach < 0) return false;
    }
    return true;
}

} // namespace engine
