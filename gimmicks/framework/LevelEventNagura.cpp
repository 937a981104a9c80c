/*
 * Watches the parts of the first ragdoll and splits a deadly touch in two: the beginning of the
 * contact starts the effect, its end starts the kill. Subclasses change the effect routine and may
 * ask for continuing contacts through the virtual methods.
 */
#include "gimmicks/framework/LevelEventNagura.h"

#include "engine/physics/Collision.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/framework/ContactWatch.h"
#include "gimmicks/framework/ObjectNames.h"

REFLECT_COMPONENT(LevelEventNagura) { type.Base<EffectLevelEvent>(); }

namespace {
bool IsDeadly(const engine::Collision& collision) {
    return collision.gameObject && ObjectNames::IsSetBreak(collision.gameObject->name);
}
}  // namespace

void LevelEventNagura::StartLevel() {
    EffectLevelEvent::StartLevel();
    ContactWatch watch;
    watch.onCollisionEnter = [this](const engine::Collision& c) { OnPartCollisionEnter(c); };
    if (WatchesStay()) watch.onCollisionStay = [this](const engine::Collision& c) { OnPartCollisionStay(c); };
    watch.onCollisionExit = [this](const engine::Collision& c) { OnPartCollisionExit(c); };
    watch.WatchFirstRagdoll(*this);
}

void LevelEventNagura::OnPartCollisionEnter(const engine::Collision& collision) {
    // Once coEffect is set, further deadly contacts leave the effect and its position alone.
    if (!IsDeadly(collision) || coEffect) return;
    if (collision.contactCount() > 0) effectPosition = collision.GetContact(0).point;
    StartEffect(CoEffect());
}

void LevelEventNagura::OnPartCollisionExit(const engine::Collision& collision) {
    // Not tied to coEffect, so each deadly contact that ends asks for the kill.
    if (IsDeadly(collision)) StartKill();
}
