#pragma once
#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// What a ray query found. The pointers are valid until the next physics step or destroy.
struct RaycastHit {
    Vector3 point;                  ///< world position of the hit
    Vector3 normal;                 ///< surface normal there, pointing back toward the ray origin
    float distance = 0;             ///< world units from the ray origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; ///< the collider's body, or null for a static collider
    Transform* transform = nullptr; ///< the collider's transform
};

} // namespace engine
