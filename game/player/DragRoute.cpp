#include "game/player/DragRoute.h"

#include <algorithm>
#include <optional>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace {

/// The viewport height the finger stays under: the level's buttons and number sit above it.
constexpr float kViewTop = 0.86f;

bool InTheWay(const engine::RaycastHit& hit, const engine::Transform* goal) {
    if (!hit.collider || hit.collider->isTrigger) return false;
    if (hit.rigidbody && !hit.rigidbody->isKinematic) return false;
    return !(goal && hit.transform && (hit.transform == goal || hit.transform->IsChildOf(*goal)));
}

/// The highest top of whatever solid stands on the segment, if anything does.
std::optional<float> TopOfWhatBlocks(engine::Vector3 a, engine::Vector3 b, const engine::Transform* goal) {
    const engine::Vector3 along = b - a;
    const float length = along.magnitude();
    if (length < 1e-4f) return std::nullopt;
    std::optional<float> top;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(engine::Ray(a, along), length, engine::Physics::DefaultRaycastLayers,
                                                                     engine::Physics::QueryTriggerInteraction::Ignore)) {
        if (!InTheWay(hit, goal)) continue;
        top = std::max(top.value_or(hit.point.y), hit.collider->bounds().max().y);
    }
    return top;
}

/// `height`, lowered until a point at `x` there is inside the camera's view.
float InView(float height, float x, float floor, const engine::Camera* camera) {
    if (!camera) return height;
    while (height > floor && camera->WorldToViewportPoint({x, height, 0}).y > kViewTop) height -= 0.1f;
    return std::max(height, floor);
}

} // namespace

std::vector<engine::Vector3> DragRoute::Via(engine::Vector3 from, engine::Vector3 to, const engine::Transform* goal,
                                            const engine::Camera* camera) {
    from.z = to.z = 0;
    std::optional<float> top = TopOfWhatBlocks(from, to, goal);
    if (!top) return {};
    // Over the top, then check the carry across at that height too: a taller thing further on
    // lifts it again.
    float height = std::max({*top + kClearance, from.y, to.y});
    for (int raise = 0; raise < 3; ++raise) {
        std::optional<float> higher = TopOfWhatBlocks({from.x, height, 0}, {to.x, height, 0}, goal);
        if (!higher) break;
        height = *higher + kClearance;
    }
    const float floor = std::max(from.y, to.y);
    return {{from.x, InView(height, from.x, floor, camera), 0}, {to.x, InView(height, to.x, floor, camera), 0}};
}
