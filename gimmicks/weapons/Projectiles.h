#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"

namespace engine {
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace engine
class PlayerHand;

// Rockets, missiles, the launch pad and bullets.

/// Pushes its body along its forward axis while firing, with its flame shown.
class Rocket : public engine::Component {
public:
    bool _isFiring = false;
    engine::Ref<engine::Rigidbody> _rb;
    float forcePower = 100;  ///< N
    engine::Ref<engine::ParticleSystem> _fireEffect;

    void Awake() override;
    void FixedUpdate() override;
    void Fire();
    void Stop();
};

/// Fires `rocket` exactly while the player holds something.
class LevelEventRocket : public engine::Component {
public:
    engine::Ref<PlayerHand> playerHand;
    engine::Ref<Rocket> rocket;

    void Start() override;

private:
    engine::Routine CoWatch();
};

/// Flies straight at `target` at `moveSpeed`, nose (up axis) first; loses its exhaust on contact.
class MissileController : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float moveSpeed = 2;  ///< units per second
    engine::Ref<engine::ParticleSystem> _particle;

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

/// A launch pad: a body entering its trigger is put on the pad and given `launchPower`.
class BallLauncher : public engine::Component {
public:
    engine::Vector3 launchPower;  ///< N·s, world axes

    void OnTriggerEnter(engine::Collider& other) override;
};

/// A bullet that vanishes on its first contact.
class Bullet : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

/// A bullet kind of the unused gun; no behaviour.
class GunBullet : public engine::Component {};

/// An unused gun; no behaviour.
class Gun : public engine::Component {
public:
    engine::Ref<GunBullet> bulletPrefab;
    /// Does nothing; nothing calls it.
    void StartLevel() {}
};
