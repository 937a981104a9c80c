#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/core/Object.h"

class ActiveRagdoll;

/// A black hole: pulls the parts of its target ragdolls within reach, harder the closer they
/// are, and shrinks away the parts of a dead target that keep touching it.
class Blackhole : public engine::Component {
public:
    std::vector<engine::Ref<ActiveRagdoll>> Targets;
    float EffectRange = 12;
    float MyGravity = 20;  ///< N at the centre

    void Update() override;
    void OnCollisionStay(const engine::Collision& collision) override;
    /// The pull on a part at `position` (zero beyond reach).
    engine::Vector3 PullAt(engine::Vector3 position) const;
    /// One shrink step of a local scale: −0.2 per axis while long, then by its own length.
    static engine::Vector3 Shrunk(engine::Vector3 scale);
};
