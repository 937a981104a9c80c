#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
class ActiveRagdollJoint;

/// The burning point of a lens: a part that stays in it for `destructionTime` burns off. A part
/// that leaves starts from nothing when it comes back; a part already off is left alone.
class MagnifyingGlassFocus : public engine::Component {
public:
    float destructionTime = 0.5f;                       ///< s in the focus before a part burns off
    engine::Ref<engine::GameObject> burnEffectPrefab;   ///< hidden at start; a copy shows each burn
    /// The parts in the focus with their seconds there.
    std::vector<std::pair<engine::Ref<ActiveRagdollJoint>, float>> jointsInContact;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Burn(ActiveRagdollJoint& part);
};
