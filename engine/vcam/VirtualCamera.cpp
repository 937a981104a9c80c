/*
 * Computes a virtual camera's pose in UpdateState: the body mode gives a wanted position, damping
 * covers part of the way there, and the rotation is then aimed from the place reached. The
 * transform itself carries the position from one update to the next, so anything else that moves
 * it shifts the start of the next damped step. Enabling enters the camera in the scene's
 * VirtualCameraRegistry and disabling takes it out.
 */
#include "engine/vcam/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/vcam/TargetGroup.h"
#include "engine/vcam/VirtualCameraRegistry.h"

namespace engine {

REFLECT_COMPONENT(VirtualCamera) {
    type.Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("body", &VirtualCamera::body)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("groupFramingSize", &VirtualCamera::groupFramingSize)
        .Field("minimumDistance", &VirtualCamera::minimumDistance)
        .Field("maximumDistance", &VirtualCamera::maximumDistance)
        .Field("damping", &VirtualCamera::damping)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("minimumAspect", &VirtualCamera::minimumAspect);
}

namespace {
/// ln(0.01): a damped axis has 1% of its way left after `damping` seconds.
constexpr float kLogResidual = -4.60517019f;

// The exponential makes damping independent of the frame rate: two steps of half the time leave
// the same rest as one whole step. With damping 1 and a step of 1/60 s the camera covers about
// 7.4% of the remaining way.
float DampFraction(float dampingTime, float deltaTime) {
    if (!(dampingTime > 0)) return 1;
    return 1 - std::exp(kLogResidual * deltaTime / dampingTime);
}
} // namespace

void VirtualCamera::OnEnable() {
    _stateValid = false;
    scene().Service<VirtualCameraRegistry>().Add(*this);
}

void VirtualCamera::OnDisable() {
    if (auto* registry = scene().FindService<VirtualCameraRegistry>()) registry->Remove(*this);
}

float VirtualCamera::EffectiveFieldOfView(float aspect) const {
    float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f);
    if (!(minimumAspect > 0) || !(aspect > 0) || aspect >= minimumAspect) return fov;
    // Scaling the tangent keeps the horizontal extent: 60° with minimumAspect 0.5625 on a screen
    // of aspect 0.45 multiplies tan 30° by 1.25 and gives about 71.6°.
    float half = std::atan(std::tan(fov * 0.5f * Mathf::Deg2Rad) * minimumAspect / aspect);
    return Mathf::Clamp(2 * half * Mathf::Rad2Deg, 1.0f, 179.0f);
}

Vector3 VirtualCamera::FramingPosition(float aspect) const {
    Transform* target = follow.get();
    if (!target) return transform().position();
    TargetGroup::Sphere sphere{target->position(), 0};
    if (const TargetGroup* group = target->gameObject().GetComponent<TargetGroup>()) {
        // An empty group gives the camera nothing to frame: it holds still.
        if (group->isEmpty()) return transform().position();
        sphere = group->boundingSphere();
    }
    float halfVertical = EffectiveFieldOfView(aspect) * 0.5f * Mathf::Deg2Rad;
    float halfHorizontal = std::atan(std::tan(halfVertical) * (aspect > 0 ? aspect : 1.0f));
    float half = std::min(halfVertical, halfHorizontal);
    // The sphere's outline seen from distance d has angular radius asin(r / d); that angle is made
    // to span groupFramingSize of the half-screen.
    float size = std::max(groupFramingSize, 0.01f);
    // The tangent is scaled, not the angle, because the size is a fraction of the flat screen. At
    // 60° vertical and aspect 0.5 the narrower half-angle is 16.1°; size 0.8 makes the outline
    // 13°, and a radius of 2 then needs a distance of 8.9.
    float outline = std::atan(size * std::tan(half));
    float distance = sphere.radius > 0 ? sphere.radius / std::sin(outline) : 0.0f;
    // A subject without radius arrives with distance 0 and so ends at minimumDistance. The inner
    // max keeps the bounds in order, which std::clamp requires.
    distance = std::clamp(distance, minimumDistance, std::max(minimumDistance, maximumDistance));
    return sphere.center - transform().forward() * distance;
}

Vector3 VirtualCamera::WantedPosition(float aspect) const {
    switch (body) {
        case BodyMode::Follow: return follow ? follow->position() + followOffset : transform().position();
        case BodyMode::FrameGroup: return FramingPosition(aspect);
        case BodyMode::None: break;
    }
    return transform().position();
}

const CameraState& VirtualCamera::UpdateState(float deltaTime, float aspect) {
    Transform& t = transform();
    Vector3 wanted = WantedPosition(aspect);
    Vector3 position = wanted;
    Quaternion rotation = t.rotation();
    // A negative deltaTime skips the damping just as an invalid state does; with 0, only axes
    // without damping move.
    if (_stateValid && deltaTime >= 0) {
        Vector3 current = t.position();
        // Uses the rotation from before the aiming below, so each damping component acts along the
        // axes the camera had at the start of the update.
        Vector3 local = Quaternion::Inverse(rotation) * (wanted - current);
        local.x *= DampFraction(damping.x, deltaTime);
        local.y *= DampFraction(damping.y, deltaTime);
        local.z *= DampFraction(damping.z, deltaTime);
        position = current + rotation * local;
    }
    if (Transform* aim = lookAt.get()) {
        // Aimed from the damped position, so the view stays on the target while the camera lags.
        // Within 1e-5 units there is no usable direction and the rotation is kept.
        Vector3 toTarget = aim->position() - position;
        if (toTarget.sqrMagnitude() > 1e-10f) rotation = Quaternion::LookRotation(toTarget);
    }
    t.SetPositionAndRotation(position, rotation);
    _stateValid = true;
    _state = {position, rotation, EffectiveFieldOfView(aspect)};
    return _state;
}

} // namespace engine
