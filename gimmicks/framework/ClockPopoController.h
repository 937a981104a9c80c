#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

/// A bathroom prop: when the ragdoll's left hand ("hand_L") enters its trigger volume, the bird
/// pops out (animator trigger "Active").
class ClockPopoController : public engine::Component {
public:
    engine::Ref<engine::Animator> birdAnim;

    void OnTriggerEnter(engine::Collider& other) override;
};
