/*
 * Stateless helpers that turn a raw contact or trigger guest into a force or a ragdoll part, and
 * place copies of prefabs.
 */
#include "gimmicks/hazards/HazardContact.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/ActiveRagdollJoint.h"

namespace HazardContact {

float ContactForce(const engine::Collision& collision) {
    const float step = engine::Time::fixedDeltaTime;
    // An impulse of 2 over a 0.02 s step gives 100; a zero step gives 0 instead of a division by
    // zero.
    return step > 0 ? collision.impulse.magnitude() / step : 0.0f;
}

ActiveRagdollJoint* PartWithOwnBody(const engine::Collision& collision) {
    if (!collision.gameObject) return nullptr;
    auto* part = collision.gameObject->GetComponent<ActiveRagdollJoint>();
    if (!part || !collision.gameObject->GetComponent<engine::Rigidbody>()) return nullptr;
    return part;
}

// The part must be on the guest's own object, while any attached body will do.
ActiveRagdollJoint* PartOfGuest(const engine::Collider& guest) {
    if (!guest.attachedRigidbody()) return nullptr;
    return guest.gameObject().GetComponent<ActiveRagdollJoint>();
}

engine::GameObject* SpawnCopy(const engine::GameObject* prefab, engine::Vector3 position, engine::Quaternion rotation) {
    if (!prefab) return nullptr;
    engine::GameObject* copy = engine::Instantiate(*prefab, prefab->transform().parent());
    if (!copy) return nullptr;
    // Placed before it is activated, so a copy of an inactive prefab wakes up in its final
    // position.
    copy->transform().SetPositionAndRotation(position, rotation);
    copy->SetActive(true);
    return copy;
}

}  // namespace HazardContact
