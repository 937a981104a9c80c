#include "game/player/PlayerDamage.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/ActiveRagdoll.h"
#include "util/ResourcesUtil.h"

REFLECT_COMPONENT(PlayerDamage) {}

namespace {

/// s until every particle of the effect has died, for a one-shot effect; 0 for a looping one.
float EffectLifetime(const engine::GameObject& effect) {
    float longest = 0;
    for (const engine::ParticleSystem* system : effect.GetComponentsInChildren<engine::ParticleSystem>(true)) {
        if (system->main.looping) return 0;
        longest = std::max(longest, system->main.startDelay.max + system->main.duration + system->main.startLifetime.max);
    }
    return longest;
}

}  // namespace

void PlayerDamage::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || !other->GetComponentInParent<ActiveRagdoll>()) return;
    engine::Transform& part = other->transform();
    engine::GameObject* blood = ResourcesUtil::Instantiate("Effects/Bloods", &part);
    if (!blood) return;
    blood->transform().SetPosition(part.position());
    // Every hit makes one; a body rolling on the surface would otherwise pile them up for good.
    if (float lifetime = EffectLifetime(*blood); lifetime > 0) engine::Object::Destroy(blood, lifetime);
}
