#include "gimmicks/framework/LevelEventNagura.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdoll.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/framework/ObjectNames.h"
#include "gimmicks/framework/RigidbodyEvent.h"

REFLECT_COMPONENT(LevelEventNagura) { type.Base<EffectLevelEvent>(); }

namespace {
bool IsDeadly(const engine::Collision& collision) {
    return collision.gameObject && ObjectNames::IsSetBreak(collision.gameObject->name);
}
}  // namespace

void LevelEventNagura::StartLevel() {
    EffectLevelEvent::StartLevel();
    ActiveRagdoll* ragdoll = GimmickUtil::FirstRagdoll();
    if (!ragdoll) return;
    // The watchers live on the ragdoll's parts, which may outlive this event.
    engine::Ref<LevelEventNagura> self(this);
    for (auto& joint : ragdoll->joints) {
        if (!joint || !joint->rigidbody) continue;
        auto* watcher = joint->rigidbody->gameObject().AddComponent<RigidbodyEvent>();
        watcher->onCollisionEnter = [self](const engine::Collision& c) {
            if (self) self->OnPartCollisionEnter(c);
        };
        if (WatchesStay())
            watcher->onCollisionStay = [self](const engine::Collision& c) {
                if (self) self->OnPartCollisionStay(c);
            };
        watcher->onCollisionExit = [self](const engine::Collision& c) {
            if (self) self->OnPartCollisionExit(c);
        };
    }
}

void LevelEventNagura::OnPartCollisionEnter(const engine::Collision& collision) {
    if (!IsDeadly(collision) || coEffect) return;
    if (collision.contactCount() > 0) effectPosition = collision.GetContact(0).point;
    StartEffect(CoEffect());
}

void LevelEventNagura::OnPartCollisionExit(const engine::Collision& collision) {
    if (IsDeadly(collision)) StartKill();
}
