#pragma once
#include <memory>

#include "engine/core/Routine.h"
#include "game/flow/ManualCoroutine.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
struct Collision;
}

/// Deadly touch: when a contact between any part of the level's first ragdoll and an object named
/// exactly "SetBreak" ends, that ragdoll is broken apart. Only the end of the contact counts, so
/// a part resting on the deadly object is safe until it leaves it; every later such contact end
/// breaks the ragdoll again.
class TouchDeath : public LevelEvent {
public:
    /// The kill routine started by the last deadly contact end; null until one happens.
    std::unique_ptr<ManualCoroutine> coKilled;

    /// Watches every part of the first ragdoll.
    void StartLevel() override;
    /// Steps the kill routine, if any.
    void ManualUpdate() override;

private:
    void OnPartCollisionExit(const engine::Collision& collision);
    engine::Routine CoKilled();
};
