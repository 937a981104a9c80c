#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

/// A barrel that bursts when something burning (an object with a Bonfire) touches it.
class OilBarrel : public engine::Component {
public:
    float radius = 5;
    float force = 10000;  ///< explosion force, N
    engine::Ref<engine::GameObject> _meshObject;        ///< the intact barrel
    engine::Ref<engine::GameObject> _brokenMeshObject;  ///< the burst barrel
    engine::Ref<engine::ParticleSystem> _fx;            ///< the fire
    bool _isExploded = false;
    engine::Ref<engine::Rigidbody> _rigidbody;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    /// Bursts: swaps the meshes, lights the fire, pushes itself and explodes around itself.
    void Explode();
};
