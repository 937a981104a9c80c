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
/// at 1.8 g; once the level's `joint` is gone the camera follows the hips (and keeps `keepInView`
/// on screen with them), and once the hips are above `releaseHeight` hard contacts break the
/// ragdoll and the tornado lets go. With a `riseSpeed` it carries him up at that speed instead,
/// holds him just above the release height for `holdTime` and then drops him.
class LevelEventTornado : public LevelEvent {
public:
    engine::Ref<engine::ConfigurableJoint> joint;  ///< what holds the ragdoll down at first
    bool jointBreaked = false;
    /// m, the hips' height at which the tornado lets go; he flies on by the speed he has then.
    float releaseHeight = 15;
    /// m/s, the speed at which the tornado carries him up; 0: it lifts at 1.8 g all the way and
    /// lets go as he passes the release height.
    float riseSpeed = 0;
    /// s, how long it holds him up there before it drops him (with a `riseSpeed`).
    float holdTime = 1;
    /// 1/s, how much of his sideways speed the pull takes away per second: with none he swings
    /// through the funnel and out again.
    float pullDamping = 0;
    /// m, the room the camera keeps around the hips (and `keepInView`) while it follows him.
    float followRadius = 5;
    /// A point the camera keeps on screen beside the hips while it follows him (the funnel's
    /// top, so the player sees what carries him); none: the hips alone.
    engine::Ref<engine::Transform> keepInView;
    std::unique_ptr<ManualCoroutine> coStartLevel;

    void StartLevel() override;
    /// Steps the tornado once per physics step.
    void FixedUpdate() override;

    /// The upward acceleration (m/s²) the tornado gives a part rising at `riseVelocity` (m/s)
    /// while the hips are at `hipsHeight` (m).
    float Lift(float hipsHeight, float riseVelocity) const;
    /// Whether it drops him now, after another step of `dt` s with the hips at `hipsHeight` (m),
    /// rising at `hipsRise` (m/s).
    bool LetsGo(float hipsHeight, float hipsRise, float dt);

private:
    engine::Routine CoTornado();
    void FollowHipsOnce();
    bool _jointWasSet = false;
    float _heldFor = 0;  ///< s the hips have hovered above the release height
};
