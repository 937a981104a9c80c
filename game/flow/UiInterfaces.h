#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

// The screens as the game flow sees them. The flow starts, polls and waits on its screens through
// these; the interface screens (UiManager, LevelUi, the windows) implement them, and the main
// scene and the UI templates put those components in place. A scene without them runs the flow
// with nothing shown.

/// The UI root: the per-level reset, the result screens and the parents of the level UI and of
/// the windows.
class UiManagerBase : public engine::Component {
public:
    /// Parent of the per-level UI instance ("Ui/LevelUi").
    engine::Ref<engine::Transform> levelUiRoot;
    /// Parent of the windows ("Ui/UiNextLevelWindow", "Ui/UiSettingWindow", "Ui/UiNoConnectionWindow").
    engine::Ref<engine::Transform> windowRoot;

    /// Once at start-up, before the first level.
    virtual void Initialize() = 0;
    /// At every level start, before the level is instantiated.
    virtual void StartLevel() = 0;
    /// Runs the clear screen to its end; the screen calls `onRetry` when the player replays.
    virtual engine::Routine CoClearLevel(std::function<void()> onRetry) = 0;
    /// Runs the fail screen to its end.
    virtual engine::Routine CoFailLevel() = 0;
};

/// The per-level controls ("Ui/LevelUi"): the level routine polls its two buttons once a frame.
class LevelUiBase : public engine::Component {
public:
    /// Container for level-specific controls; hidden at level start, shown by gimmicks that need
    /// an on-screen control of their own.
    engine::Ref<engine::Transform> uiRoot;

    /// Called once the level UI is instantiated, after the player's set-up.
    virtual void StartLevel() = 0;
    /// The retry button was clicked this frame.
    virtual bool RetryClicked() const = 0;
    /// The settings button was clicked this frame.
    virtual bool SettingClicked() const = 0;
};

/// A window the flow opens under the window parent and waits on ("Ui/UiSettingWindow",
/// "Ui/UiNoConnectionWindow").
class UiWindowBase : public engine::Component {
public:
    /// Runs the window until it is done with.
    virtual engine::Routine CoOpen() = 0;
};

/// The screen an editor run shows in place of a level that does not load ("Ui/UiLevelError").
class UiLevelErrorBase : public engine::Component {
public:
    /// Shows `problem` for the level `levelNumber` at `path`.
    virtual void Show(int levelNumber, const std::string& path, const std::string& problem) = 0;
};
