#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class HingeJoint;
}
class ActiveRagdoll;

/// Lets a hinge go once any of its watched ragdolls is dead, then removes itself.
class HingeReleace : public engine::Component {
public:
    std::vector<engine::Ref<ActiveRagdoll>> Checkers;
    engine::Ref<engine::HingeJoint> Target;

    void Update() override;
};
