#include "util/RigidbodyUtil.h"

#include "engine/core/Quaternion.h"

using engine::Quaternion;
using engine::Vector3;

Vector3 RigidbodyUtil::TorqueSpring(const engine::Transform& transform, Vector3 targetPosition, bool world) {
    Vector3 direction = targetPosition - transform.position();
    if (!world && transform.parent()) direction = transform.parent()->rotation() * direction;
    Quaternion turn = Quaternion::LookRotation(direction, transform.up()) * Quaternion::Inverse(transform.rotation());
    Vector3 axis{turn.x, turn.y, turn.z};
    // q and -q are the same rotation; a negative scalar part means this one goes the long way round.
    return turn.w < 0 ? -axis : axis;
}
