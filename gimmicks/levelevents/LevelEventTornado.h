#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/flow/ManualCoroutine.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
class ConfigurableJoint;
}

/// A tornado: pulls every part of the first ragdoll towards the line x = 3, z = 0 and lifts it
/// at 1.8 g; once the level's `joint` is gone the camera follows the hips, and once the hips are
/// above y = 15 hard contacts break the ragdoll and the tornado lets go.
class LevelEventTornado : public LevelEvent {
public:
    engine::Ref<engine::ConfigurableJoint> joint;  ///< what holds the ragdoll down at first
    bool jointBreaked = false;
    std::unique_ptr<ManualCoroutine> coStartLevel;

    void StartLevel() override;
    /// Steps the tornado once per physics step.
    void FixedUpdate() override;

private:
    engine::Routine CoTornado();
    void FollowHipsOnce();
    bool _jointWasSet = false;
};
