#include "gimmicks/framework/GimmickUtil.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "game/player/Player.h"

ActiveRagdoll* GimmickUtil::FirstRagdoll() {
    Level* level = Data::level.get();
    if (!level || !level->player || level->player->ragdolls.empty()) return nullptr;
    return level->player->ragdolls.front().get();
}

void GimmickUtil::BreakJoint(ActiveRagdollJoint& joint, bool skipBroken) {
    if (skipBroken && !joint.joint) return;
    joint.BreakJoint();
}

void GimmickUtil::KillRagdoll(ActiveRagdoll& ragdoll) {
    // Walk a copy: a break's consequences must not be able to pull the list from under the loop.
    auto joints = ragdoll.joints;
    for (auto& joint : joints)
        if (joint) BreakJoint(*joint, false);
}

void GimmickUtil::KillFirstRagdoll() {
    if (ActiveRagdoll* ragdoll = FirstRagdoll()) KillRagdoll(*ragdoll);
}

void GimmickUtil::PlaySe(const std::string& seName) {
    if (Level* level = Data::level.get()) level->PlaySe(seName);
}

void GimmickUtil::LogMissing(const engine::Component& gimmick, std::string_view typeName, std::string_view field) {
    LogProblem(gimmick, typeName, "missing " + std::string(field));
}

void GimmickUtil::LogProblem(const engine::Component& gimmick, std::string_view typeName, std::string_view problem) {
    // The template is the level the gimmick came with (the object holding the Level), else the
    // root of its hierarchy; the path runs from just below it.
    const engine::Transform* node = &gimmick.transform();
    std::string path = node->gameObject().name;
    while (node->parent() && !node->gameObject().GetComponent<Level>()) {
        node = node->parent();
        if (node->parent() && !node->gameObject().GetComponent<Level>()) path = node->gameObject().name + "/" + path;
    }
    engine::Log::Error("[" + std::string(typeName) + "] template " + node->gameObject().name + ", object " + path +
                       ": " + std::string(problem));
}

void GimmickUtil::PlayEffect(engine::ParticleSystem* effect) {
    if (!effect) return;
    effect->gameObject().SetActive(true);
    effect->Play();
}
