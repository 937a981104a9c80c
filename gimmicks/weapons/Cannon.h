#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class Collider;
class ImpulseSource;
class ParticleSystem;
}  // namespace engine

/// A cannon that fires whatever body drops into its barrel (its trigger volume) 1.5 s later,
/// along its up axis; it is ready again 1.5 s after a shot.
class Cannon : public engine::Component {
public:
    float _firePower = 10000;  ///< N·s, the launch impulse
    bool _isFired = false;
    /// The collider of the parent object, off during a shot so the body can leave the barrel.
    engine::Ref<engine::Collider> _parentCol;
    engine::Ref<engine::ParticleSystem> _fireEffect;  ///< muzzle flash
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<engine::ImpulseSource> _impulseSource;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine CoFire(engine::Ref<engine::Collider> entered);
};
