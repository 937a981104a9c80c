#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "game/flow/ManualCoroutine.h"
#include "gimmicks/framework/LevelEvent.h"

/// What the deadly-touch events with a visual effect share: an effect object of the level that
/// serves as the template of its copies, the point where copies go, and the two runners (effect
/// and kill) stepped once per frame in that order.
class EffectLevelEvent : public LevelEvent {
public:
    /// An object of the level copied for every effect; deactivated at level start.
    engine::Ref<engine::GameObject> effectPrefab;
    /// The effect routine; null until the effect starts (it starts at most once per level).
    std::unique_ptr<ManualCoroutine> coEffect;
    /// The kill routine of the last deadly touch; null until one happens.
    std::unique_ptr<ManualCoroutine> coKilled;
    /// World position where the next effect copy is placed.
    engine::Vector3 effectPosition;

    /// Deactivates `effectPrefab`.
    void StartLevel() override;
    /// Steps `coEffect`, then `coKilled`, when they exist.
    void ManualUpdate() override;

protected:
    /// A copy of `effectPrefab` under this object, activated, then moved to `effectPosition`.
    /// Null without an effect object.
    engine::GameObject* SpawnEffect();
    /// One effect copy, then one frame's wait.
    engine::Routine CoEffectOnce();
    /// An effect copy every 0.2 s, for as long as the level lasts.
    engine::Routine CoEffectRepeat();
    /// The ragdoll kill on the level's first ragdoll, at once.
    engine::Routine CoKilled();
    void StartEffect(engine::Routine routine);
    void StartKill();
};
