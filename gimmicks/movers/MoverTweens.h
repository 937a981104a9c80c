#pragma once
#include "engine/core/Vector3.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Transform;
}

/// The tweens movers start. A mover whose object carries a rigid body moves that body
/// kinematically in the physics step, so that it pushes ragdolls rather than passing through
/// them; one without a body moves its transform at the timing it asks for.
class MoverTweens {
public:
    MoverTweens() = delete;

    static engine::TweenHandle Move(engine::Transform& transform, engine::Vector3 to, float duration);
    static engine::TweenHandle MoveY(engine::Transform& transform, float to, float duration);
    /// World rotation to Euler angles; a transform without a body turns its local rotation.
    static engine::TweenHandle Rotate(engine::Transform& transform, engine::Vector3 euler, float duration,
                                      engine::RotateMode mode, bool local);
    /// Whether the tweens of `transform` run in the physics step whatever the caller asks.
    static bool MovesBody(const engine::Transform& transform);
    /// Kills every mover tween of `transform` (and of its body), without completing them.
    static void Kill(engine::Transform& transform);
};
