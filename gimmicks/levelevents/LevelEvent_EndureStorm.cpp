/*
 * Blows the player's ragdolls about with a force drawn anew in each Update, for as long as the
 * target lives. Update draws the random shares and Gust turns them into a force without any
 * randomness of its own, so the same shares give the same gust. PlayEffect obeys the same
 * living-target condition, but CallKilled does not.
 */
#include "gimmicks/levelevents/LevelEvent_EndureStorm.h"

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "game/player/Player.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(LevelEvent_EndureStorm) {
    type.Field("Target", &LevelEvent_EndureStorm::Target)
        .Field("Umbrella", &LevelEvent_EndureStorm::Umbrella)
        .Field("effectPrefab", &LevelEvent_EndureStorm::effectPrefab)
        .Field("PowerVec", &LevelEvent_EndureStorm::PowerVec)
        .Field("PowerVecOffset", &LevelEvent_EndureStorm::PowerVecOffset)
        .Field("PowerRot", &LevelEvent_EndureStorm::PowerRot)
        .Field("PowerRotOffset", &LevelEvent_EndureStorm::PowerRotOffset)
        .Method("PlayEffect", &LevelEvent_EndureStorm::PlayEffect)
        .Method("CallKilled", &LevelEvent_EndureStorm::CallKilled);
}

namespace {
// Does nothing while there is no level or player, so callers need no checks of their own.
template <class F>
void ForEachPlayerRagdoll(F&& action) {
    if (!Data::level || !Data::level->player) return;
    for (auto& ragdoll : Data::level->player->ragdolls)
        if (ragdoll) action(*ragdoll);
}

engine::Vector3 Scaled(engine::Vector3 v, engine::Vector3 share) { return {v.x * share.x, v.y * share.y, v.z * share.z}; }

engine::Vector3 RandomShare() { return {engine::Random::value(), engine::Random::value(), engine::Random::value()}; }
}  // namespace

// An unset or destroyed target counts as dead, which stops both the wind and the effect.
bool LevelEvent_EndureStorm::TargetAlive() const { return Target && !Target->killed; }

engine::Vector3 LevelEvent_EndureStorm::Gust(engine::Vector3 rotShare, engine::Vector3 vecShare) const {
    // Each axis has its own share: a PowerRot.y of 10 with an offset of 20 and a share of 0.5
    // turns the gust by 20 degrees about y.
    const engine::Quaternion turn = engine::Quaternion::Euler(PowerRot + Scaled(PowerRotOffset, rotShare));
    return turn * (PowerVec + Scaled(PowerVecOffset, vecShare));
}

void LevelEvent_EndureStorm::Update() {
    if (!TargetAlive()) return;
    // Drawn in its own statement because C++ leaves the order of function arguments open; this way
    // the rotation always takes its random numbers first.
    const engine::Vector3 rotShare = RandomShare();
    const engine::Vector3 force = Gust(rotShare, RandomShare());
    // One gust is shared by all parts and the umbrella. It is not scaled by mass, so light parts
    // are blown about more.
    ForEachPlayerRagdoll([&](ActiveRagdoll& ragdoll) {
        for (auto& part : ragdoll.joints)
            if (part && part->rigidbody) part->rigidbody->AddForce(force);
    });
    if (Umbrella) Umbrella->AddForce(force);
}

void LevelEvent_EndureStorm::PlayEffect() {
    if (!TargetAlive() || !effectPrefab) return;
    ForEachPlayerRagdoll([&](ActiveRagdoll& ragdoll) {
        if (ragdoll.joints.empty() || !ragdoll.joints[0]) return;
        // Parented to the part, so the effect moves along with it; activated explicitly, so that a
        // prefab kept inactive still shows.
        if (engine::GameObject* copy = engine::Instantiate(*effectPrefab, &ragdoll.joints[0]->transform())) copy->SetActive(true);
    });
}

void LevelEvent_EndureStorm::CallKilled() {
    ForEachPlayerRagdoll([](ActiveRagdoll& ragdoll) { GimmickUtil::KillRagdoll(ragdoll); });
}
