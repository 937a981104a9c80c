#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

/// A blade: every ragdoll part that slides into it comes off at once, broken or not.
class KnifeEvent : public engine::Component {
public:
    engine::Ref<engine::GameObject> effectPrefab;  ///< placed at the cut; may be absent

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool _canCut = false;
};
