#pragma once
#include "engine/core/Component.h"

/// A surface that bleeds ragdolls: every contact with a ragdoll part spawns the blood effect
/// "Effects/Bloods" on that part.
class PlayerDamage : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};
