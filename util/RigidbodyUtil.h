#pragma once
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

/// Helpers for steering bodies with forces.
class RigidbodyUtil {
public:
    RigidbodyUtil() = delete;

    /// A torque direction that turns `transform` to face `targetPosition`, keeping its up: the vector
    /// part of (look rotation toward the target) × (inverse of the current rotation), taken along the
    /// shorter of the two turns. Its length is sin(angle / 2), so it fades as the facing is reached.
    /// Without `world`, the direction to the target is first rotated by the parent's rotation.
    static engine::Vector3 TorqueSpring(const engine::Transform& transform, engine::Vector3 targetPosition, bool world);
};
