/*
 * Burns ragdoll parts off after they have stayed in a trigger long enough. Enter and exit keep
 * `jointsInContact` in step with the parts inside, and Update adds frame time to each entry. Parts
 * that are due leave the list before Burn runs on them, so a burnt part is timed again only after
 * a new trigger entry.
 */
#include "gimmicks/hazards/MagnifyingGlassFocus.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdollJoint.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/hazards/HazardContact.h"

REFLECT_COMPONENT(MagnifyingGlassFocus) {
    type.Field("destructionTime", &MagnifyingGlassFocus::destructionTime)
        .Field("burnEffectPrefab", &MagnifyingGlassFocus::burnEffectPrefab);
}

void MagnifyingGlassFocus::Start() {
    if (burnEffectPrefab) burnEffectPrefab->SetActive(false);
    else GimmickUtil::LogMissing(*this, "MagnifyingGlassFocus", "burnEffectPrefab");
}

void MagnifyingGlassFocus::OnTriggerEnter(engine::Collider& other) {
    auto* part = other.gameObject().GetComponent<ActiveRagdollJoint>();
    if (!part) return;
    const bool known = std::any_of(jointsInContact.begin(), jointsInContact.end(),
                                   [part](const auto& entry) { return entry.first.get() == part; });
    // A part has one entry at most, so a repeated entry neither resets its time nor makes it count
    // twice.
    if (!known) jointsInContact.emplace_back(part, 0.0f);
}

void MagnifyingGlassFocus::OnTriggerExit(engine::Collider& other) {
    auto* part = other.gameObject().GetComponent<ActiveRagdollJoint>();
    // A collider without a part gives null here, which matches no live entry.
    std::erase_if(jointsInContact, [part](const auto& entry) { return entry.first.get() == part; });
}

void MagnifyingGlassFocus::Update() {
    // Burning may destroy objects and reach other handlers: work on a copy of the list.
    std::vector<engine::Ref<ActiveRagdollJoint>> burnt;
    for (auto& [part, seconds] : jointsInContact) {
        seconds += engine::Time::deltaTime;
        // With a `destructionTime` of 0.5 and frames of 0.2 s, the time reads 0.2, 0.4, 0.6, and
        // the part burns in the third frame.
        if (part && seconds >= destructionTime) burnt.push_back(part);
    }
    // Entries whose part no longer exists are dropped here along with the burnt ones.
    std::erase_if(jointsInContact, [&burnt](const auto& entry) {
        return !entry.first || std::find(burnt.begin(), burnt.end(), entry.first) != burnt.end();
    });
    for (auto& part : burnt)
        if (part) Burn(*part);
}

void MagnifyingGlassFocus::Burn(ActiveRagdollJoint& part) {
    if (!part.joint) return;
    GimmickUtil::PlaySe("hazard_sizzle");
    HazardContact::SpawnCopy(burnEffectPrefab.get(), part.transform().position(), part.transform().rotation());
    GimmickUtil::BreakJoint(part, true);
}
