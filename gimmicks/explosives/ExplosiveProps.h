#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Collider;
class GameObject;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace engine

// Smaller explosive props: the core, the vanishing hazard, the crumbling colliders and the
// dropper of deadly objects.

/// Blows two bodies apart each time `demonCoreBottom` enters its trigger volume.
class DemonCore : public engine::Component {
public:
    engine::Ref<engine::GameObject> demonCoreBottom;
    engine::Ref<engine::ParticleSystem> _fx;
    engine::Ref<engine::Rigidbody> _rigidbody_core, _rigidbody_doll;
    float radius = 5;
    float power = 10000;  ///< explosion force, N

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

/// Bursts into particles and turns invisible when a ragdoll part hits it; its colliders stay.
class ExplodeOnCollide : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> particle;
    std::vector<engine::Ref<engine::MeshRenderer>> _meshRenderers;  ///< its own and its descendants'

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

/// Each contact switches off all its colliders (its own and its descendants') 0.1 s later.
class SetBreaksController : public engine::Component {
public:
    std::vector<engine::Ref<engine::Collider>> _colliders;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine CoDisable(engine::Ref<engine::Collider> collider);
};

/// Drops deadly copies of `origin` ("SetBreak") at the first drop point, one every
/// `setInterval` seconds, until they run out or one has hit the player.
class ObjectsSetter : public engine::Component {
public:
    int32_t objectsAmount = 5;
    std::vector<engine::Ref<engine::GameObject>> setPositionsList;  ///< only entry 0 is used
    float setInterval = 1;  ///< s
    engine::Ref<engine::MeshRenderer> origin;
    engine::Ref<engine::Transform> objectsParentTransform;
    std::vector<engine::Ref<engine::MeshRenderer>> _objectsList;
    int32_t index = 1;
    bool isKilledPlayer = false;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine CoDrop();
};
