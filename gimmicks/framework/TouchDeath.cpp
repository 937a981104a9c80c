/*
 * Watches the first ragdoll's parts for contact ends and turns a deadly one into a kill routine,
 * which the level's per-frame update steps.
 */
#include "gimmicks/framework/TouchDeath.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/framework/ContactWatch.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/framework/ObjectNames.h"

REFLECT_COMPONENT(TouchDeath) { type.Base<LevelEvent>(); }

void TouchDeath::StartLevel() {
    ContactWatch watch;
    watch.onCollisionExit = [this](const engine::Collision& collision) { OnPartCollisionExit(collision); };
    watch.WatchFirstRagdoll(*this);
}

void TouchDeath::ManualUpdate() {
    if (coKilled) coKilled->MoveNext();
}

void TouchDeath::OnPartCollisionExit(const engine::Collision& collision) {
    if (!collision.gameObject || !ObjectNames::IsSetBreak(collision.gameObject->name)) return;
    // Replaces any earlier routine, so a later contact end starts a fresh kill.
    coKilled = std::make_unique<ManualCoroutine>(CoKilled());
}

// The co_return makes this a coroutine; without a yield, the whole kill happens in one step.
engine::Routine TouchDeath::CoKilled() {
    GimmickUtil::KillFirstRagdoll();
    co_return;
}
