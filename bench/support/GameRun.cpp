/*
 * Sets up a game instance and later clears what it left behind. The constructor resets shared
 * state, writes the level into the user data and then instantiates "Main", so code that loads the
 * user data during that step finds the level.
 */
#include "bench/support/GameRun.h"

#include <string>

#include <unistd.h>

#include "engine/app/WindowHost.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/UserData.h"
#include "kit/sdk/Sdks.h"

namespace bench {

GameRun::GameRun(engine::AppOptions options, int level) {
    namespace fs = std::filesystem;
    static int run = 0;
    // The process id and the counter keep names apart: process 4242 gets bench_game_4242_0, then
    // bench_game_4242_1.
    _dir = fs::temp_directory_path() / ("bench_game_" + std::to_string(::getpid()) + "_" + std::to_string(run++));
    fs::create_directories(_dir);
    options.dataDir = _dir;
    engine::PlayerPrefs::Reload();
    Tovik::Sdk::Sdks::Reset();
    engine::Resources::SetRoots(options.ResourceRoots());
    if (!options.headless) engine::Application::SetHostFactory(engine::OpenWindowHost);
    _app = std::make_unique<engine::Application>(options);
    // Cleared so that a later headless run does not inherit the window factory.
    engine::Application::SetHostFactory(nullptr);
    if (!_app->host()) return;
    UserData user = UserData::Load();
    user.level = level;
    user.Save();
    engine::Scene::SetActive(&_app->scene());
    auto main = engine::Resources::Load<engine::Template>("Main");
    _started = main && engine::Instantiate(*main, nullptr, &_app->scene());
}

GameRun::~GameRun() {
    // The application goes before the globals and the directory it was built on.
    _app.reset();
    Tovik::Sdk::Sdks::Reset();
    Data::Clear();
    engine::Time::Reset();
    engine::Resources::SetRoots({});
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
}

} // namespace bench
