#pragma once
#include "engine/core/Routine.h"

/// The end sequences of a level, the settings-window sequence and the pointer handlers that the
/// level routine calls. All act on the running level (Data::level).
class LevelUtil {
public:
    /// Runs the clear screen; then, unless the player chose to replay (which lowers the level's
    /// clear flag), advances the player record's level and saves it.
    static engine::Routine CoClearLevel();
    /// Runs the fail screen, then saves the player record unchanged.
    static engine::Routine CoFailLevel();
    /// Ends at once: the level loop starts the same level again.
    static engine::Routine CoRetry();
    /// Freezes time (scale 0), runs the settings window until it closes, then restores scale 1.
    static engine::Routine CoOpenSettingWindow();

    // ---- pointer handlers, called by the level routine when the matching flag is set ----
    /// A press: picks the body the hand takes hold of.
    static void JustPointerDownV1();
    /// The other pick order (ray first, then nearest); the level routine does not use it.
    static void JustPointerDownV2();
    /// A held press: moves the hand's target point with the finger.
    static void PointerDown();
    /// A release: the hand lets go.
    static void JustPointerUp();
};
