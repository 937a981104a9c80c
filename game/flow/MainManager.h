#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/flow/ManualCoroutine.h"

namespace engine {
template <class T> class TypeBuilder;
}
namespace Tovik {
class ScalabilityAdWrapper;
}
namespace Tovik::HyperCasual {
class SystemService;
}
class DebugManager;
class InputManager;
class LevelManager;
class ResourceManager;
class UiManagerBase;

/// The one component the main scene starts with. When enabled it fixes the process-wide
/// settings, builds the game records, starts the service kit, reads the level table and then
/// runs the level loop for ever: instantiate the player's level, run it until it is cleared,
/// failed or retried, report the end, show an interstitial when pacing allows (or the
/// no-connection window), and begin again. All of it is one routine that this component
/// advances once per frame, before the other components' per-frame updates.
class MainManager : public engine::Component {
public:
    /// Updates before every other component, so the level routine sees the frame first.
    static constexpr int executionOrder = -1000;

    /// Resource paths of the level tables the build offers ("LevelTables/LevelList_default");
    /// their names (the last path piece) are the values the level-table test chooses among.
    std::vector<std::string> levelTables;

    /// Target frame rate 60, culture "en-US", solver iterations 6, then start-up runs at once
    /// up to its first wait.
    void OnEnable() override;
    /// Stops listening for the end of the run.
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    /// Refreshes the pointer record (once start-up has finished) and advances the main routine.
    void Update() override;

    /// One level, from its start to the end of the advertisement or window that follows it.
    engine::Routine CoStartLevel();
    /// Set from outside (the level-file watcher): load the level again at the next frame, also
    /// from the error screen of a level that did not load.
    bool reloadLevel = false;
    /// Logs the names of every level template under "Levels", one per line. A diagnostic.
    void LogAllLevels();

    /// The level-table names of `levelTables`, in order.
    std::vector<std::string> LevelTableNames() const;
    /// The level paths of a level-table text: the whole text trimmed, split at line feeds
    /// (empty lines kept), each line trimmed and prefixed with "Levels/".
    static std::vector<std::string> ParseLevelTable(const std::string& text);

    static void Reflect(engine::TypeBuilder<MainManager>& type);

private:
    engine::Routine CoInitialize();
    /// Editor runs: the screen of a level that did not load, until R, F or D (or reloadLevel).
    engine::Routine CoShowLevelError();

    engine::Ref<InputManager> _input;
    engine::Ref<LevelManager> _level;
    engine::Ref<UiManagerBase> _ui;  ///< the UI root (the scene's UiManager); none: the levels run with no screens
    engine::Ref<ResourceManager> _resource;
    engine::Ref<Tovik::HyperCasual::SystemService> _system;
    engine::Ref<Tovik::ScalabilityAdWrapper> _adWrapper;
    engine::Ref<DebugManager> _debug;
    std::unique_ptr<ManualCoroutine> _coroutine;
    /// The Application's handler that writes the save when a termination signal ends the run; 0: none.
    int _terminateHandler = 0;
};
