#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Rigidbody;

/// Tweens of a rigid body. They make the body kinematic and move it with MovePosition and
/// MoveRotation in the physics step, so that it pushes the bodies in its way (a moving platform
/// carries and shoves ragdolls instead of passing through them). Targeted at the body.
class RigidbodyTweens {
public:
    RigidbodyTweens() = delete;

    static TweenHandle Move(Rigidbody& body, Vector3 to, float duration);
    static TweenHandle MoveY(Rigidbody& body, float to, float duration);
    /// To Euler angles (degrees), by `mode`.
    static TweenHandle Rotate(Rigidbody& body, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
};

} // namespace engine
