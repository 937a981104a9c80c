#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

/// A bomb that goes off on a hard enough impact and breaks every ragdoll of the scene apart.
class BombExplosion : public engine::Component {
public:
    engine::Ref<engine::GameObject> effectPrefab1, effectPrefab2;  ///< shown where it explodes
    /// Impact strength (relative speed × the bomb's mass, kg·m/s) needed to explode.
    float explosionForceThreshold = 10;
    engine::Ref<engine::Rigidbody> rb;
    bool hasExploded = false;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void Explode();
    /// Breaks every still-whole joint of every active ragdoll in the scene.
    void BreakAllRagdollJoints();
};
