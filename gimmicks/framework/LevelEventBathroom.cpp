/*
 * Hooks the trigger callbacks of one body when the level starts; the first enter by a matching
 * object starts the repeating effect and the kill together. Stay callbacks refresh the effect
 * position that the base class shares.
 */
#include "gimmicks/framework/LevelEventBathroom.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/framework/ContactWatch.h"
#include "gimmicks/framework/ObjectNames.h"

REFLECT_COMPONENT(LevelEventBathroom) {
    type.Base<EffectLevelEvent>().Field("phoneRB", &LevelEventBathroom::phoneRB).Field("E_POS", &LevelEventBathroom::E_POS);
}

void LevelEventBathroom::StartLevel() {
    EffectLevelEvent::StartLevel();
    if (!phoneRB) return;
    ContactWatch watch;
    watch.onTriggerEnter = [this](engine::Collider& other) { OnPhoneTriggerEnter(other); };
    watch.onTriggerStay = [this](engine::Collider& other) { OnPhoneTriggerStay(other); };
    watch.Watch(*phoneRB, *this);
}

void LevelEventBathroom::OnPhoneTriggerEnter(engine::Collider& other) {
    // A set coEffect also serves as the latch: later enters neither restart the effect nor kill
    // again.
    if (!ObjectNames::IsBreakCol(other.gameObject().name) || coEffect) return;
    if (E_POS) effectPosition = E_POS->position();
    StartEffect(CoEffectRepeat());
    StartKill();
}

// Any guest counts here, whatever its name.
void LevelEventBathroom::OnPhoneTriggerStay(engine::Collider&) {
    if (E_POS) effectPosition = E_POS->position();
}
