#include "gimmicks/framework/TouchDeath.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdoll.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/framework/ObjectNames.h"
#include "gimmicks/framework/RigidbodyEvent.h"

REFLECT_COMPONENT(TouchDeath) { type.Base<LevelEvent>(); }

void TouchDeath::StartLevel() {
    ActiveRagdoll* ragdoll = GimmickUtil::FirstRagdoll();
    if (!ragdoll) return;
    // The watchers live on the ragdoll's parts, which may outlive this event.
    engine::Ref<TouchDeath> self(this);
    for (auto& joint : ragdoll->joints) {
        if (!joint || !joint->rigidbody) continue;
        auto* watcher = joint->rigidbody->gameObject().AddComponent<RigidbodyEvent>();
        watcher->onCollisionExit = [self](const engine::Collision& collision) {
            if (self) self->OnPartCollisionExit(collision);
        };
    }
}

void TouchDeath::ManualUpdate() {
    if (coKilled) coKilled->MoveNext();
}

void TouchDeath::OnPartCollisionExit(const engine::Collision& collision) {
    if (!collision.gameObject || !ObjectNames::IsSetBreak(collision.gameObject->name)) return;
    coKilled = std::make_unique<ManualCoroutine>(CoKilled());
}

engine::Routine TouchDeath::CoKilled() {
    GimmickUtil::KillFirstRagdoll();
    co_return;
}
