/*
 * Turns a hard enough impact into an explosion that shows two effects, plays a sound, destroys the
 * bomb's object and breaks the joints of the enabled ragdolls. Start finds the body whose mass the
 * impact test needs and hides the effects, which are existing objects moved into place, not
 * spawned. Explode is also registered as a method, so it can be called without an impact.
 */
#include "gimmicks/explosives/BombExplosion.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(BombExplosion) {
    type.Field("effectPrefab1", &BombExplosion::effectPrefab1)
        .Field("effectPrefab2", &BombExplosion::effectPrefab2)
        .Field("explosionForceThreshold", &BombExplosion::explosionForceThreshold)
        .Method("Explode", &BombExplosion::Explode);
}

void BombExplosion::Start() {
    rb = GetComponent<engine::Rigidbody>();
    if (!rb) engine::Log::Error("Bomb object must have a Rigidbody component.");
    if (effectPrefab1) effectPrefab1->SetActive(false);
    if (effectPrefab2) effectPrefab2->SetActive(false);
}

void BombExplosion::OnCollisionEnter(const engine::Collision& collision) {
    if (hasExploded || !rb) return;
    // With mass 2 and a relative speed of 5 the product is 10, which just meets the default
    // threshold.
    if (collision.relativeVelocity.magnitude() * rb->mass >= explosionForceThreshold) Explode();
}

void BombExplosion::Explode() {
    // Set first, so that later collisions are turned away in OnCollisionEnter.
    hasExploded = true;
    const engine::Vector3 at = transform().position();
    for (engine::GameObject* effect : {effectPrefab1.get(), effectPrefab2.get()}) {
        if (!effect) continue;
        effect->transform().SetPosition(at);
        effect->SetActive(true);
    }
    GimmickUtil::PlaySe("explosion_bomb");
    engine::Object::Destroy(&gameObject());
    BreakAllRagdollJoints();
}

void BombExplosion::BreakAllRagdollJoints() {
    // Gathered before anything is broken, so the scene is not changed while it is being walked; a
    // ragdoll destroyed meanwhile reads null below.
    std::vector<engine::Ref<ActiveRagdoll>> ragdolls;
    scene().ForEachActiveComponent([&](engine::Component& c) {
        if (auto* ragdoll = dynamic_cast<ActiveRagdoll*>(&c); ragdoll && ragdoll->enabled()) ragdolls.emplace_back(ragdoll);
    });
    for (auto& ragdoll : ragdolls) {
        if (!ragdoll) continue;
        // Copied so that the loop holds even if a break alters the ragdoll's own list.
        auto joints = ragdoll->joints;
        for (auto& joint : joints)
            if (joint) GimmickUtil::BreakJoint(*joint, true);
    }
}
