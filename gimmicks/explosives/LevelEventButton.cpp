/*
 * Links a button's physics to an explosion. StartLevel looks up the parts and hangs a
 * RigidbodyEvent on the trigger, whose callback leads to OnTriggerEntered; that locks the top and
 * starts CoExplosion, which freezes time, waits and sets off the blast.
 */
#include "gimmicks/explosives/LevelEventButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "gimmicks/explosives/Explosion.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/framework/ObjectNames.h"
#include "gimmicks/framework/RigidbodyEvent.h"

REFLECT_COMPONENT(LevelEventButton) {
    type.Base<LevelEvent>().Field("button", &LevelEventButton::button).Field("explosion", &LevelEventButton::explosion);
}

void LevelEventButton::StartLevel() {
    if (!button || !explosion) {
        GimmickUtil::LogMissing(*this, "LevelEventButton", !button ? "button" : "explosion");
        return;
    }
    _particle = explosion->GetComponentInChildren<engine::ParticleSystem>(true);
    _explosion = explosion->GetComponent<Explosion>();
    // Only logged: without an Explosion component the button still works, with the freeze and the
    // particles but no push.
    if (!_explosion) GimmickUtil::LogMissing(*this, "LevelEventButton", "explosion's Explosion");
    engine::Transform* top = button->transform().Find(ObjectNames::kButtonTop);
    engine::Transform* trigger = button->transform().Find(ObjectNames::kButtonTrigger);
    if (top) _buttonTop = top->gameObject().GetComponent<engine::Rigidbody>();
    if (!_buttonTop) GimmickUtil::LogMissing(*this, "LevelEventButton", "button's child \"ButtonTop\" with a Rigidbody");
    if (!trigger) {
        GimmickUtil::LogMissing(*this, "LevelEventButton", "button's child \"ButtonTrigger\"");
        return;
    }
    // The callback lives on the trigger's object, not on this one, so it holds a Ref and does
    // nothing once this event is gone.
    engine::Ref<LevelEventButton> self(this);
    trigger->gameObject().AddComponent<RigidbodyEvent>()->onTriggerEnter = [self](engine::Collider& other) {
        if (self) self->OnTriggerEntered(other);
    };
}

void LevelEventButton::OnTriggerEntered(engine::Collider& other) {
    if (!ObjectNames::IsButtonTop(other.gameObject().name)) return;
    // Holds the top where it was pressed, so that it does not spring back out of the trigger.
    if (_buttonTop) _buttonTop->constraints = engine::Rigidbody::FreezeAll;
    GimmickUtil::PlaySe("explosion_button");
    StartCoroutine(CoExplosion());
}

engine::Routine LevelEventButton::CoExplosion() {
    engine::Time::timeScale = 0;
    // The wait counts real time because a wait in game time would not advance while timeScale is
    // 0. Time runs again before the particles and the push start, so both play out at normal
    // speed.
    co_yield engine::WaitForSecondsRealtime{0.5f};
    engine::Time::timeScale = 1;
    GimmickUtil::PlayEffect(_particle);
    if (_explosion) _explosion->Explode();
}
