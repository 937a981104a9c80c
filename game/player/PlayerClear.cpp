/*
 * Flags the level as cleared when the chosen body part enters the trigger; other parts and objects
 * are ignored.
 */
#include "game/player/PlayerClear.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdollJoint.h"

REFLECT_COMPONENT(PlayerClear) { type.Field("bone", &PlayerClear::bone); }

void PlayerClear::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    // Starts from the rigidbody's object if there is one, as the collider may sit on a child of
    // it.
    const engine::GameObject& entering = body ? body->gameObject() : other.gameObject();
    const ActiveRagdollJoint* part = entering.GetComponentInParent<ActiveRagdollJoint>();
    if (part && part->bone == bone && Data::level) Data::level->clearLevel = true;
}
