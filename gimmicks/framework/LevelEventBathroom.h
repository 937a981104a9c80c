#pragma once
#include "engine/core/Ref.h"
#include "gimmicks/framework/EffectLevelEvent.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

/// Deadly touch in the bath: when an object named exactly "BreakCol" enters the trigger volume of
/// `phoneRB`, the first ragdoll is broken apart at once and sparks start at `E_POS`, a copy every
/// 0.2 s until the level ends.
class LevelEventBathroom : public EffectLevelEvent {
public:
    /// The body whose trigger volume is watched.
    engine::Ref<engine::Rigidbody> phoneRB;
    /// Where the sparks appear.
    engine::Ref<engine::Transform> E_POS;

    /// Deactivates the effect object and watches `phoneRB`'s trigger volume.
    void StartLevel() override;

private:
    void OnPhoneTriggerEnter(engine::Collider& other);
    void OnPhoneTriggerStay(engine::Collider& other);
};
