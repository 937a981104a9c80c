#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

/// Keeps one collider from touching a list of others, from the moment it starts.
class IgnoreCollider : public engine::Component {
public:
    engine::Ref<engine::Collider> collider;
    std::vector<engine::Ref<engine::Collider>> targets;

    void Start() override;
};
