#pragma once
#include "engine/core/Component.h"

/// Base of the gimmicks that the level drives itself: StartLevel once when the level starts,
/// ManualUpdate once per frame from the level routine, in the order the level found them.
class LevelEvent : public engine::Component {
public:
    /// Called once, after the camera, the player, the level UI and the grab targets have started.
    virtual void StartLevel() {}
    /// Called once per frame, after the pointer handling and the player's step.
    virtual void ManualUpdate() {}
};
