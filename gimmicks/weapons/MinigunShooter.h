#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class ParticleSystem;
class Transform;
}
class ActiveRagdoll;
class ObjectPool;

/// Sprays pooled bullets along world +z every 0.5 s until about 2 to 3 s after `ragdoll` dies.
class MinigunShooter : public engine::Component {
public:
    engine::Ref<ActiveRagdoll> ragdoll;
    engine::Ref<engine::Transform> startPos;  ///< where bullets appear
    engine::Ref<engine::Transform> bullet;    ///< the bullet template; its rotation is used
    float force = 10;                         ///< N·s, each bullet's impulse
    engine::Ref<engine::Transform> minigun;   ///< shakes at each shot
    engine::Ref<ObjectPool> objectPool;
    bool isFlag = false;                      ///< shooting is to stop
    /// Optional: played at each shot.
    engine::Ref<engine::ParticleSystem> _muzzleFlash;

    void Start() override;
    /// Once the ragdoll is dead, schedules the stop 2 s later; whether shooting has stopped.
    bool EnabledShooting();

private:
    engine::Routine CoShoot();
};
