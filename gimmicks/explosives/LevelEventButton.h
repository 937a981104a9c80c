#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
}  // namespace engine
class Explosion;

/// A floor button: when its top is pushed down into the trigger under it, the game freezes for
/// half a second of real time, then `explosion` goes off.
class LevelEventButton : public LevelEvent {
public:
    /// The button, with the children "ButtonTop" (a movable top with a body) and "ButtonTrigger"
    /// (a body with a trigger volume under the top).
    engine::Ref<engine::GameObject> button;
    /// Carries a particle effect and an Explosion.
    engine::Ref<engine::GameObject> explosion;

    void StartLevel() override;

private:
    void OnTriggerEntered(engine::Collider& other);
    engine::Routine CoExplosion();

    engine::Ref<engine::ParticleSystem> _particle;
    engine::Ref<Explosion> _explosion;
    engine::Ref<engine::Rigidbody> _buttonTop;
};
