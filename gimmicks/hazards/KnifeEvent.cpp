/*
 * Cuts ragdoll parts off on contact. Start turns the object's collider into a trigger and only
 * then sets `_canCut`, so a blade without a collider stays harmless; each later trigger entry by a
 * part spawns the effect, plays the sound and breaks the joint.
 */
#include "gimmicks/hazards/KnifeEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdollJoint.h"
#include "engine/physics/ConfigurableJoint.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/hazards/HazardContact.h"

REFLECT_COMPONENT(KnifeEvent) { type.Field("effectPrefab", &KnifeEvent::effectPrefab); }

void KnifeEvent::Start() {
    auto* blade = GetComponent<engine::Collider>();
    if (!blade) {
        engine::Log::Error("Knife object must have a Collider component.");
        return;
    }
    blade->isTrigger = true;
    _canCut = true;
}

void KnifeEvent::OnTriggerEnter(engine::Collider& other) {
    if (!_canCut) return;
    ActiveRagdollJoint* part = HazardContact::PartOfGuest(other);
    if (!part) return;
    // The copy is placed before the joint breaks, at the pose the part had on contact.
    HazardContact::SpawnCopy(effectPrefab.get(), part->transform().position(), part->transform().rotation());
    GimmickUtil::PlaySe("Stab");
    GimmickUtil::BreakJoint(*part, false);
}
