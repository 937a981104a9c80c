#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

/// A balloon: pulls upwards with a steady force until its popper (`specifiedCollider`) touches it.
class Balloon : public engine::Component {
public:
    float liftForce = 10;                            ///< N, upwards
    engine::Ref<engine::Collider> specifiedCollider;  ///< what pops the balloon
    engine::Ref<engine::GameObject> explosionEffect;  ///< placed where it popped; may be absent
    engine::Ref<engine::Rigidbody> rb;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
