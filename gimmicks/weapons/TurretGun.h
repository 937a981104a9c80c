#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
class ImpulseSource;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace engine

/// A turret that, once a ragdoll part has crossed its laser, aims at that part and fires bullets
/// at it for the rest of the level.
class TurretGun : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> RazerRb;            ///< the laser beam; its trigger is watched
    engine::Ref<engine::GameObject> _bulletPrefab;
    engine::Ref<engine::Transform> _gun;               ///< turns toward the target
    float _fireInterval = 0.17f;                       ///< s between bullets
    engine::Ref<engine::Transform> _firePoint;         ///< bullets fly along its negative forward axis
    engine::Ref<engine::Transform> Target;
    engine::Ref<engine::ImpulseSource> _impulseSource;
    engine::Ref<engine::AudioSource> _audioSource;
    float bulletSpeed = 8000;                          ///< N·s, each bullet's launch impulse
    /// Optional: played at each shot.
    engine::Ref<engine::ParticleSystem> _muzzleFlash;

    void Awake() override;
    void FixedUpdate() override;
    /// Two warning beeps, then the endless fire routine (run by the turret).
    engine::Routine CoBeginFire();

private:
    engine::Routine CoFire();
    void Beep();
};

/// Arms a TurretGun: the first ragdoll part (a body with a configurable joint) to cross its
/// laser becomes its target, once per level.
class LevelEventTurretGun : public LevelEvent {
public:
    engine::Ref<TurretGun> _turretGun;
    bool _isShooting = false;

    void StartLevel() override;

private:
    void OnLaserEntered(engine::Collider& other);
};
