/*
 * Revives a ragdoll when one of its parts touches the kit's trigger. The contact leads from the
 * part up to its ragdoll, a copy of the effect is placed there, ReviveRagdoll undoes the damage,
 * and the kit is destroyed. ReviveRagdoll is static and works on the ragdoll and the shared
 * Data::level, so it needs no kit.
 */
#include "game/player/Medkit.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"

REFLECT_COMPONENT(Medkit) { type.Field("healEffectPrefab", &Medkit::healEffectPrefab); }

void Medkit::Awake() {
    if (healEffectPrefab) healEffectPrefab->SetActive(false);
}

void Medkit::OnTriggerEnter(engine::Collider& other) {
    // Several parts can enter in the same step; the kit is used up by the first.
    if (gameObject().destroyPending()) return;
    auto* part = other.gameObject().GetComponent<ActiveRagdollJoint>();
    if (!part) return;
    auto* ragdoll = part->GetComponentInParent<ActiveRagdoll>();
    if (!ragdoll) return;
    if (healEffectPrefab) {
        if (engine::GameObject* effect = engine::Instantiate(*healEffectPrefab)) {
            // The copy comes from an inactive object, so it is placed first and switched on
            // afterwards.
            effect->transform().SetPositionAndRotation(ragdoll->transform().position(), engine::Quaternion::identity);
            effect->SetActive(true);
        }
    }
    ReviveRagdoll(*ragdoll);
    engine::Object::Destroy(&gameObject());
}

void Medkit::ReviveRagdoll(ActiveRagdoll& ragdoll) {
    ragdoll.killed = false;
    if (Data::level) Data::level->breakCount = 0;

    auto texture = engine::Resources::Load<engine::Texture>("Player/OriginalTexture");
    // A missing texture is logged but does not stop the revival.
    if (!texture) engine::Log::Error("[Medkit.ReviveRagdoll] no texture \"Player/OriginalTexture\"");
    for (auto& joint : ragdoll.joints) {
        if (!joint) continue;
        joint->breaked = false;
        // Checked after the joint is mended, so a ragdoll without a renderer still recovers.
        if (!ragdoll.renderer) continue;
        for (int32_t slot : joint->materials) {
            if (engine::Material* material = ragdoll.renderer->GetMaterial(slot)) {
                material->SetMainTexture(texture);
                material->SetColor(engine::Color::white);
            }
        }
    }

    // Clears a result that was already flagged, so that the level can go on.
    if (Level* level = Data::level.get()) {
        level->clearLevel = false;
        level->failLevel = false;
        level->retryLevel = false;
    }
}
