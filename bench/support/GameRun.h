#pragma once
#include <filesystem>
#include <memory>

#include "engine/app/AppOptions.h"
#include "engine/app/Application.h"

namespace bench {

/// The real game in this process, as `ragdoll` starts it: a fresh data directory of its own, the
/// options' resource roots, the main scene instantiated at the given level (none runs a frame
/// yet). The destructor undoes what the game leaves in globals, so runs can follow one another.
class GameRun {
public:
    /// `options.dataDir` is replaced by a temporary directory; offscreen runs open a window host.
    GameRun(engine::AppOptions options, int level);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    /// False when the host (a GL context offscreen) or the main scene could not be made.
    bool started() const { return _started; }
    engine::Application& app() { return *_app; }

private:
    std::filesystem::path _dir;
    std::unique_ptr<engine::Application> _app;
    bool _started = false;
};

} // namespace bench
