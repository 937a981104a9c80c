/*
 * Pushes every part of the target ragdolls towards its centre each frame, with a force that fades
 * with distance. Parts of killed targets also shrink while they touch it, and are switched off
 * once small enough.
 */
#include "gimmicks/hazards/Blackhole.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"

REFLECT_COMPONENT(Blackhole) {
    type.Field("Targets", &Blackhole::Targets)
        .Field("EffectRange", &Blackhole::EffectRange)
        .Field("MyGravity", &Blackhole::MyGravity);
}

engine::Vector3 Blackhole::PullAt(engine::Vector3 position) const {
    const engine::Vector3 toHole = transform().position() - position;
    const float distance = toHole.magnitude();
    // The lower bound on distance keeps the division below from blowing up at the centre.
    if (EffectRange <= 0 || distance > EffectRange || distance <= 0.00001f) return {};
    // Linear falloff: with range 12 and gravity 20, a part 3 away gets 20 * (1 - 0.25) = 15, and
    // one 12 away gets 0.
    return toHole / distance * (MyGravity * (1 - distance / EffectRange));
}

void Blackhole::Update() {
    for (auto& target : Targets) {
        if (!target) continue;
        for (auto& part : target->joints)
            if (part && part->rigidbody) part->rigidbody->AddForce(PullAt(part->transform().position()));
    }
}

// A scale of 1 per axis goes 0.8, 0.6, 0.4, then by its own length 0.277 and 0.133; that last
// length, 0.23, is under the 0.3 cut-off in OnCollisionStay.
engine::Vector3 Blackhole::Shrunk(engine::Vector3 scale) {
    const float length = scale.magnitude();
    return length > 0.9f ? scale - engine::Vector3{0.2f, 0.2f, 0.2f} : scale * length;
}

void Blackhole::OnCollisionStay(const engine::Collision& collision) {
    if (!collision.gameObject) return;
    for (auto& target : Targets) {
        if (!target || !target->killed) continue;
        for (auto& part : target->joints) {
            if (!part || &part->gameObject() != collision.gameObject) continue;
            engine::Transform& shrinking = part->transform();
            const engine::Vector3 scale = Shrunk(shrinking.localScale());
            shrinking.SetLocalScale(scale);
            if (scale.magnitude() < 0.3f) part->gameObject().SetActive(false);
            return;
        }
    }
}
