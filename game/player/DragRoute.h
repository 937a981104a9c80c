#pragma once
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine

/// The way the autoplay bot's finger carries a body to its goal on the play plane (z 0): straight
/// when nothing solid stands between them, else up over what is in the way, across, and down
/// onto the goal from above, as a player lifts a ragdoll over a post to slam it onto what lies
/// behind. Moving bodies (the ragdolls, loose props) and triggers are not in the way: they give.
namespace DragRoute {

/// m the carried body is lifted above the top of what is in the way: the rest of a ragdoll
/// dangles under the part the finger holds.
inline constexpr float kClearance = 1.2f;

/// The points the finger passes between `from` and `to` (neither included); empty when the
/// straight line is free. The colliders of `goal` and below it are the target, never in the way.
/// With a camera the points stay inside the top of its view, below the level's UI band.
std::vector<engine::Vector3> Via(engine::Vector3 from, engine::Vector3 to, const engine::Transform* goal,
                                 const engine::Camera* camera);

} // namespace DragRoute
