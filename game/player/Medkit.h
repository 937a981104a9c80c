#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ActiveRagdoll;

/// A pick-up volume that revives the ragdoll whose part enters it, then disappears.
class Medkit : public engine::Component {
public:
    /// Optional effect object, kept inactive; a copy plays where the ragdoll is healed.
    engine::Ref<engine::GameObject> healEffectPrefab;

    /// The ragdoll is alive and unbroken again (loose parts stay loose), wears its own look again,
    /// and the level's break count and end flags are reset.
    static void ReviveRagdoll(ActiveRagdoll& ragdoll);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
