/*
 * Runs the game as one long routine, from start-up through an endless series of levels. OnEnable
 * creates the runner, which takes CoInitialize to its first wait; Update then advances it once per
 * frame, after the pointer input. CoInitialize fills the shared Data::game record, picks the level
 * table and yields one CoStartLevel after another. Each of those hands over to the level's own
 * routine or to the error screen, and after a level possibly to an interstitial or the
 * no-connection window. Data::user carries the level number between rounds.
 */
#include "game/flow/MainManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "engine/reflect/Template.h"
#include "engine/render/Camera.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/DebugManager.h"
#include "game/flow/InputManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/ResourceManager.h"
#include "game/flow/UiInterfaces.h"
#include "kit/ScalabilityAdWrapper.h"
#include "kit/SystemService.h"
#include "util/ResourcesUtil.h"

using engine::Log;
using engine::Routine;

namespace {
// Layer number given to "Wall" in OnEnable, unless that name is already registered.
constexpr int kWallLayer = 8;
}
using Tovik::HyperCasual::SystemService;

REFLECT_COMPONENT(MainManager) { MainManager::Reflect(type); }

// Being a static member, this can take the addresses of the private fields.
void MainManager::Reflect(engine::TypeBuilder<MainManager>& type) {
    type.Field("_input", &MainManager::_input)
        .Field("_level", &MainManager::_level)
        .Field("_ui", &MainManager::_ui)
        .Field("_resource", &MainManager::_resource)
        .Field("_system", &MainManager::_system)
        .Field("_adWrapper", &MainManager::_adWrapper)
        .Field("levelTables", &MainManager::levelTables)
        .Field("_debug", &MainManager::_debug);
}

namespace {

constexpr const char* kWhitespace = " \t\r\n\v\f";

// Carriage returns count as whitespace, so a table with CRLF line ends gives clean paths. Text of
// whitespace alone returns early; past that check the second search must find a character.
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

// False as long as Data::game does not exist, so it can be asked before Data::Initialize has run.
bool EditorRun() { return Data::game && Data::game->editorRun; }

} // namespace

// For example "A\r\n\nB\n" is first trimmed to "A\r\n\nB" and gives "Levels/A", "Levels/" and
// "Levels/B": the empty line keeps its place, so later levels do not move up. Empty text still
// gives one entry, "Levels/".
std::vector<std::string> MainManager::ParseLevelTable(const std::string& text) {
    std::vector<std::string> paths;
    const std::string whole = Trim(text);
    for (size_t start = 0;;) {
        size_t end = whole.find('\n', start);
        paths.push_back("Levels/" + Trim(whole.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return paths;
}

// A path without a slash is taken whole as the name.
std::vector<std::string> MainManager::LevelTableNames() const {
    std::vector<std::string> names;
    for (const std::string& path : levelTables) {
        size_t slash = path.rfind('/');
        names.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    return names;
}

void MainManager::OnEnable() {
    // Start-up belongs to the running game's scene; a template check builds a scratch copy of the
    // main scene, whose manager must not start the game a second time.
    if (&scene() != engine::Scene::active()) return;
    engine::Time::targetFrameRate = 60;
    engine::Device::SetCulture("en-US");
    engine::Physics::defaultSolverIterations = 6;
    // The project's named layers (the screen-edge walls live on "Wall").
    if (engine::LayerMask::NameToLayer("Wall") < 0) engine::LayerMask::SetLayerName(kWallLayer, "Wall");
    // The runner takes its first step while it is being constructed, so nearly all of start-up
    // happens inside this line. Enabling the component again replaces the runner and starts over.
    _coroutine = std::make_unique<ManualCoroutine>(CoInitialize());
    engine::Application* app = engine::Application::current();
    // The test for 0 keeps a second enabling from registering twice. The handler captures nothing
    // and reads Data::user when it is called, so it holds no pointer to this component.
    if (app && _terminateHandler == 0)
        _terminateHandler = app->AddTerminateHandler([] {
            if (Data::user) Data::user->TrySave("MainManager.OnTerminate");
        });
}

// A phone may end a backgrounded game without another word: the progress is written first.
void MainManager::OnApplicationPause(bool paused) {
    if (paused && Data::user) Data::user->TrySave("MainManager.OnApplicationPause");
}

void MainManager::OnDestroy() {
    if (engine::Application* app = engine::Application::current(); app && _terminateHandler) app->RemoveTerminateHandler(_terminateHandler);
    _terminateHandler = 0;
}

void MainManager::Update() {
    if (!Data::game) return;
    // The pointer record is refreshed before the routine moves, so the level's code reads this
    // frame's input.
    if (Data::game->initialized && _input) _input->UpdateEvent();
    if (!_coroutine) return;
    try {
        _coroutine->MoveNext();
    } catch (const std::exception& e) {
        // A failed save (full disk) must not end the game: the record stays in memory and the
        // next save tries again. The failed step's routine is over; its parent goes on next frame.
        engine::Log::Error(std::string("[MainManager.Update] ") + e.what());
    }
}

Routine MainManager::CoInitialize() {
    if (Data::game) {
        if (EditorRun()) Log::Info("[MainManager.CoInitialize]");
        Data::game->initialized = false;
    }
    std::vector<std::string> levelLists = LevelTableNames();

    Data::Initialize();
    GameData& game = *Data::game;
    game.mainCamera = engine::Camera::main();
    game.level = _level;
    game.ui = _ui;
    game.resource = _resource;
    game.system = _system;
    game.adWrapper = _adWrapper;
    game.debug = _debug;
    // The authoring run of this game is the one started with --editor.
    if (engine::Application* app = engine::Application::current()) game.editorRun = app->options().editor;

    // The tests get the user record and the table names before the service kit starts, because the
    // kit is handed the test items. Data::user->levelList is read only further down, after the
    // tests are set up.
    Data::abTest->Set(*Data::user, levelLists);
    // The level is looked up at the time of the call, so the callback serves whichever level is
    // running and does nothing when there is none.
    _system->onDebugClearLevel = [] {
        if (Level* level = Data::level.get()) level->clearLevel = true;
    };
    _system->ManualStart(Data::abTest->items, [] { Data::abTest->OnAssign(); });
    Data::abTest->OnStart();
    // An unwritable data folder must not stop the game: it plays on with the record in memory.
    Data::user->TrySave("MainManager.CoInitialize");

    // Both banner variants need InitializeMRec; the second then also moves the banner to the
    // bottom. Every other value leaves it uninitialized here.
    switch (Data::user->nextLevelUiTest) {
    case AbTest::NextLevelUiTest::MRecSimple: _system->InitializeMRec(); break;
    case AbTest::NextLevelUiTest::MRec:
        _system->InitializeMRec();
        _system->UpdateMRecPosition(Tovik::HyperCasual::AdService::MRecLayout::Bottom);
        break;
    default: break;
    }
    if (Data::user->interstitialDurationTest) Data::ad->interstitialDuration = 20;

    Log::Info("---------------------------");
    Log::Info(Data::user->levelList);
    std::optional<std::string> table = engine::Resources::LoadText("LevelTables/" + Data::user->levelList);
    const std::string fallback = "LevelTables/" + std::string(UserData::defaultLevelList);
    // The table named in the player's record comes first; the default steps in when no text exists
    // under that name.
    if (!table) table = engine::Resources::LoadText(fallback);
    if (!table) {
        Log::Error("[MainManager.CoInitialize] no level table: neither \"LevelTables/" + Data::user->levelList + "\" nor \"" +
                   fallback + "\" exists");
        // Empty text still parses to the single path "Levels/", so start-up can finish and
        // CoStartLevel deals with the level that cannot be loaded.
        table = std::string();
    }
    _level->Initialize(ParseLevelTable(*table));
    if (_ui) _ui->Initialize();
    else Log::Info("[MainManager.CoInitialize] no UI root: the levels run with no screens");
    // The step taken inside OnEnable ends here. The next Update raises the initialized flag and
    // starts the first level in the same step, so the pointer record is refreshed from the Update
    // after that one.
    co_yield nullptr;

    Data::game->initialized = true;
    // The runner finishes each yielded level before it comes back here, so the next CoStartLevel
    // is created only when the last one is over.
    for (;;) co_yield CoStartLevel();
}

Routine MainManager::CoStartLevel() {
    if (EditorRun()) Log::Info("[MainManager.CoStartLevel] Level:" + std::to_string(Data::user->level));
    Data::StartLevel();
    if (_ui) _ui->StartLevel();
    _level->StartLevel();
    // No level but a reported problem leads to the error screen. When that ends, this routine
    // returns and the loop in CoInitialize tries again with whatever level number the record then
    // holds.
    if (!Data::level && !_level->loadProblem.empty()) {
        co_yield CoShowLevelError();
        co_return;
    }
    if (!Data::level) {
        // The level table is unusable (already reported); stand still rather than retry every frame.
        for (;;) co_yield nullptr;
    }
    _system->OnLevelStart(true);

    co_yield Data::level->CoStartLevel();

    // Only a cleared level is reported as an end; after a failure or a retry this call is skipped.
    // Data::level is tested again because the level's routine has run in between.
    if (Data::level && Data::level->clearLevel) _system->OnLevelEnd(true);
    if (!Data::ad->IsShowInterstitial()) co_return;

    if (_system->InterstitialReady()) {
        co_yield _system->CoShowInterstitial();
        // Both the kit and the pacing record are told once the advertisement's routine is over;
        // returning here skips the connection check.
        _system->OnInterstitialAdEnd();
        Data::ad->OnInterstitialAdEnd();
        co_return;
    }
    // Reached only when an interstitial was due but none was ready; the window then also needs the
    // user's flag and an unreachable network.
    if (Data::user->checkAirplaneMode &&
        engine::Device::internetReachability() == engine::Device::NetworkReachability::NotReachable) {
        if (EditorRun()) Log::Info("[MainManager.CoStartLevel] NoConnection");
        // Without a UI root there is no window to wait on.
        engine::Ref<UiWindowBase> window =
            _ui ? ResourcesUtil::Instantiate<UiWindowBase>("Ui/UiNoConnectionWindow", _ui->windowRoot.get()) : nullptr;
        if (window) {
            co_yield window->CoOpen();
            // The window is tested again, since it may have gone while the routine waited for it.
            if (window) engine::Object::Destroy(&window->gameObject());
        }
    }
}

// Waits for a key or reloadLevel, then clears the resource cache and returns so that the caller's
// loop loads a level afresh. Without a UI root there is no screen, but the keys work all the same.
Routine MainManager::CoShowLevelError() {
    using Key = engine::Input::KeyCode;
    engine::GameObject* object = _ui ? ResourcesUtil::Instantiate("Ui/UiLevelError", _ui->windowRoot.get()) : nullptr;
    engine::Ref<UiLevelErrorBase> screen = object ? object->GetComponent<UiLevelErrorBase>() : nullptr;
    if (screen) screen->Show(Data::user->level, _level->PathOf(Data::user->level), _level->loadProblem);
    // The save stays at this level: the author fixes the file and loads it again, or moves on.
    for (;;) {
        co_yield nullptr;
        int move = 0;
        if (engine::Input::GetKeyDown(Key::F) || engine::Input::GetKeyDown(Key::RightArrow)) move = +1;
        // Tested second, so going back wins when keys for both directions go down in one frame.
        if (engine::Input::GetKeyDown(Key::D) || engine::Input::GetKeyDown(Key::LeftArrow)) move = -1;
        if (move == 0 && !engine::Input::GetKeyDown(Key::R) && !reloadLevel) continue;
        // Lowered on every way out, so that a request answered by this reload does not cause
        // another one on a later error screen.
        reloadLevel = false;
        if (move != 0) {
            // Level 1 is the lowest: going back from it gives max(1, 0) = 1 and just loads level 1
            // again. There is no upper limit here.
            Data::user->level = std::max(1, Data::user->level + move);
            Data::user->Save();
        }
        break;
    }
    if (screen) engine::Object::Destroy(&screen->gameObject());
    // Without this the next load could get the cached template instead of the corrected file.
    engine::Resources::ClearCache();
}

// Loads every template under "Levels" to learn the paths, then writes the names as a single log
// message.
void MainManager::LogAllLevels() {
    std::string names;
    for (const auto& [path, level] : engine::Resources::LoadAll<engine::Template>("Levels")) {
        size_t slash = path.rfind('/');
        names += (slash == std::string::npos ? path : path.substr(slash + 1)) + "\n";
    }
    Log::Info(names);
}
