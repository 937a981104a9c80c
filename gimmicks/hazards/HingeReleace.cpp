/*
 * Polls the watched ragdolls each frame; the first one found killed gets the hinge, if still
 * there, and then this component destroyed.
 */
#include "gimmicks/hazards/HingeReleace.h"

#include "engine/physics/HingeJoint.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdoll.h"

REFLECT_COMPONENT(HingeReleace) {
    type.Field("Checkers", &HingeReleace::Checkers).Field("Target", &HingeReleace::Target);
}

void HingeReleace::Update() {
    for (auto& checker : Checkers) {
        if (!checker || !checker->killed) continue;
        if (Target) engine::Object::Destroy(Target.get());
        engine::Object::Destroy(this);
        // One death is enough, so the remaining ragdolls are not checked.
        return;
    }
}
