/*
 * Chooses, for each tween, between moving a rigid body and moving a plain transform. Each call
 * looks the body up afresh, so nothing is cached and a body added later is used by the next tween.
 */
#include "gimmicks/movers/MoverTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/RigidbodyTweens.h"
#include "engine/tween/Tweens.h"

using engine::Rigidbody;
using engine::TweenHandle;

namespace {
Rigidbody* BodyOf(const engine::Transform& transform) { return transform.gameObject().GetComponent<Rigidbody>(); }
}

bool MoverTweens::MovesBody(const engine::Transform& transform) { return BodyOf(transform) != nullptr; }

// The returned handle is still unconfigured; callers add easing, delay and loops to it.
TweenHandle MoverTweens::Move(engine::Transform& transform, engine::Vector3 to, float duration) {
    if (Rigidbody* body = BodyOf(transform)) return engine::RigidbodyTweens::Move(*body, to, duration);
    return engine::Tweens::Move(transform, to, duration);
}

TweenHandle MoverTweens::MoveY(engine::Transform& transform, float to, float duration) {
    if (Rigidbody* body = BodyOf(transform)) return engine::RigidbodyTweens::MoveY(*body, to, duration);
    return engine::Tweens::MoveY(transform, to, duration);
}

TweenHandle MoverTweens::Rotate(engine::Transform& transform, engine::Vector3 euler, float duration, engine::RotateMode mode,
                                bool local) {
    // `local` counts only without a body; a body is turned by its own rotation.
    if (Rigidbody* body = BodyOf(transform)) return engine::RigidbodyTweens::Rotate(*body, euler, duration, mode);
    return local ? engine::Tweens::LocalRotate(transform, euler, duration, mode) : engine::Tweens::Rotate(transform, euler, duration, mode);
}

void MoverTweens::Kill(engine::Transform& transform) {
    // Tweens may hang on either the transform or its body, so both are cleared.
    engine::Tweens::Kill(transform);
    if (Rigidbody* body = BodyOf(transform)) engine::Tweens::Kill(*body);
}
