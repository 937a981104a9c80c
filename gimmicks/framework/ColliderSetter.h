#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

/// Takes its object's collider out of the physics world while no camera sees the object, and
/// puts it back when it comes into view.
class ColliderSetter : public engine::Component {
public:
    void Awake() override;
    void OnBecameInvisible() override;
    void OnBecameVisible() override;

private:
    engine::Ref<engine::Collider> _collider;
};
