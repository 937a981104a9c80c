/*
 * Steps an effect routine and a kill routine by hand. StartEffect and StartKill put a routine into
 * its runner, and ManualUpdate advances whichever runners exist.
 */
#include "gimmicks/framework/EffectLevelEvent.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(EffectLevelEvent) { type.Base<LevelEvent>().Field("effectPrefab", &EffectLevelEvent::effectPrefab); }

void EffectLevelEvent::StartLevel() {
    if (effectPrefab) effectPrefab->SetActive(false);
}

void EffectLevelEvent::ManualUpdate() {
    if (coEffect) coEffect->MoveNext();
    if (coKilled) coKilled->MoveNext();
}

engine::GameObject* EffectLevelEvent::SpawnEffect() {
    if (!effectPrefab) return nullptr;
    engine::GameObject* copy = engine::Instantiate(*effectPrefab, &transform());
    if (!copy) return nullptr;
    // StartLevel left the template inactive, so its copy has to be switched on here.
    copy->SetActive(true);
    copy->transform().SetPosition(effectPosition);
    return copy;
}

engine::Routine EffectLevelEvent::CoEffectOnce() {
    SpawnEffect();
    co_yield nullptr;
}

engine::Routine EffectLevelEvent::CoEffectRepeat() {
    // Has no end of its own; it stops advancing when ManualUpdate is no longer called or coEffect
    // is replaced.
    for (;;) {
        SpawnEffect();
        co_yield 0.2f;
    }
}

engine::Routine EffectLevelEvent::CoKilled() {
    GimmickUtil::KillFirstRagdoll();
    co_return;
}

void EffectLevelEvent::StartEffect(engine::Routine routine) {
    // Replaces any earlier runner, which drops the effect routine it was stepping.
    coEffect = std::make_unique<ManualCoroutine>(std::move(routine));
}

void EffectLevelEvent::StartKill() { coKilled = std::make_unique<ManualCoroutine>(CoKilled()); }
