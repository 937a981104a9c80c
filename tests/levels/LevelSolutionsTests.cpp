#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Template.h"
#include "engine/render/Camera.h"
#include "engine/platform/Input.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/GameData.h"
#include "game/flow/Level.h"
#include "game/flow/MainManager.h"
#include "game/flow/UserData.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/AutoPlayer.h"
#include "game/player/Player.h"
#include "game/player/PointerScript.h"
#include "kit/sdk/Sdks.h"
#include "support/DataRecords.h"
#include "support/TempDir.h"

using engine::Vector3;

namespace {

/// A level's solution: a finger script written in world points on the play plane (the level
/// camera is fixed, so each point has one screen point).
struct Solution {
    const char* level;
    std::function<void(PointerScript&, const engine::Camera&)> write;
};

// The throw every solution is made of: press on a body, drag it onto the goal in 0.45 s, rest
// there 0.35 s, then pull it up and back off the goal (deadly contacts count when they end) and
// let go.
void Throw(PointerScript& s, const engine::Camera& c, Vector3 body, std::vector<Vector3> path, Vector3 away) {
    s.PressAt(c, body);
    for (Vector3 p : path) s.DragToWorld(c, p, int(27 / path.size()));
    s.Hold(21).DragToWorld(c, away, 15).Release();
}

/// The real main scene, headless with a fixed 60 Hz frame, started at a chosen level number.
class LevelSolutionTest : public ::testing::TestWithParam<Solution> {
protected:
    testing_support::TempDir data;
    engine::LogCapture log;
    std::unique_ptr<engine::Application> app;

    void SetUp() override {
        engine::Resources::SetRoots({});
        engine::PlayerPrefs::Reload();
        engine::Input::Reset();
        Tovik::Sdk::Sdks::Reset();
    }

    void TearDown() override {
        app.reset();
        Tovik::Sdk::Sdks::Reset();
        testing_support::ClearDataRecords();
        engine::PlayerPrefs::Reload();
        engine::Input::Reset();
        engine::Time::Reset();
    }

    void Start(int levelNumber, bool autoplay = false) {
        std::filesystem::path save = data.path() / "GitIgnore" / "SaveData" / "user_data.txt";
        std::filesystem::create_directories(save.parent_path());
        std::ofstream(save) << "{\"level\":" << levelNumber << "}\n";
        engine::AppOptions options;
        options.headless = true;
        options.fixedDt = 1.0f / 60;
        options.dataDir = data.path();
        options.offline = true;
        options.seed = 7;
        options.autoplay = autoplay;
        app = std::make_unique<engine::Application>(options);
        engine::Scene::SetActive(&app->scene());
        auto main = engine::Resources::Load<engine::Template>("Main");
        ASSERT_NE(main, nullptr);
        ASSERT_NE(engine::Instantiate(*main, nullptr, &app->scene()), nullptr);
        if (autoplay) app->scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    }

    /// Frames until `done` holds, at most `limit`; the frames it took, or -1.
    int RunUntil(const std::function<bool()>& done, int limit, PointerScript* script = nullptr) {
        for (int frame = 1; frame <= limit; ++frame) {
            if (script) script->FeedNext();
            app->RunFrame();
            if (done()) return frame;
        }
        return -1;
    }
};

std::vector<std::string> TableLevels() {
    auto text = engine::Resources::LoadText("LevelTables/LevelList_default");
    return text ? MainManager::ParseLevelTable(*text) : std::vector<std::string>{};
}

const Solution kSolutions[] = {
    // Floor spikes: the left hand onto the spikes, and off them again.
    {"Level_001", [](PointerScript& s, const engine::Camera& c) { Throw(s, c, {-0.84f, 0.71f, 0}, {{1.6f, 0.15f, 0}}, {0.1f, 3.0f, 0}); }},
    // The glove: the left arm into the punch.
    {"Level_002", [](PointerScript& s, const engine::Camera& c) { Throw(s, c, {-0.64f, 1.39f, 0}, {{1.9f, 1.7f, 0}}, {0.5f, 4.0f, 0}); }},
    // The socket: the left arm onto its pins.
    {"Level_003", [](PointerScript& s, const engine::Camera& c) { Throw(s, c, {-0.64f, 1.39f, 0}, {{1.9f, 1.3f, 0}}, {0.5f, 3.6f, 0}); }},
    // The bath: the phone off the shelf into the water.
    {"Level_004", [](PointerScript& s, const engine::Camera& c) { Throw(s, c, {-1.9f, 2.21f, 0}, {{1.2f, 0.15f, 0}}, {0.2f, 2.0f, 0}); }},
    // The hoop: the head up and in from below; aimed high, since the body hangs from it.
    {"Level_005", [](PointerScript& s, const engine::Camera& c) {
         Throw(s, c, {-1.2f, 1.46f, 0}, {{0.6f, 3.0f, 0}, {1.6f, 5.4f, 0}}, {1.6f, 5.4f, 0});
     }},
    // The bin on the tower: the left arm up past the tower's edge first, then down into the bin;
    // dragged straight at the bin, the heavy feet keep the body low and it only slams the wall.
    {"Level_006", [](PointerScript& s, const engine::Camera& c) {
         Throw(s, c, {-0.94f, 1.39f, 0}, {{1.0f, 4.0f, 0}, {2.0f, 3.0f, 0}}, {0.9f, 5.0f, 0});
     }},
    // The medkit on the way heals nothing that matters: the spikes still win.
    {"Level_007", [](PointerScript& s, const engine::Camera& c) { Throw(s, c, {-1.04f, 0.71f, 0}, {{2.0f, 0.15f, 0}}, {0.6f, 3.0f, 0}); }},
    // Ceiling spikes: the head straight up into them, and down again.
    {"Level_008", [](PointerScript& s, const engine::Camera& c) { Throw(s, c, {0.0f, 1.46f, 0}, {{0.0f, 5.7f, 0}}, {0.0f, 2.5f, 0}); }},
    // The anvil: the left hand slammed into it breaks a joint.
    {"Level_009", [](PointerScript& s, const engine::Camera& c) { Throw(s, c, {-0.94f, 0.71f, 0}, {{1.9f, 0.6f, 0}}, {0.4f, 3.1f, 0}); }},
};

} // namespace

TEST_P(LevelSolutionTest, TheSolutionClearsTheLevel) {
    const Solution& solution = GetParam();
    std::vector<std::string> table = TableLevels();
    auto entry = std::find(table.begin(), table.end(), std::string("Levels/") + solution.level);
    ASSERT_NE(entry, table.end()) << solution.level << " is in the default table";
    const int number = int(entry - table.begin()) + 1;
    Start(number);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(RunUntil([] { return Data::level && Data::game && Data::game->initialized; }, 10), 0);
    ASSERT_EQ(Data::level->gameObject().name, solution.level);
    RunUntil([] { return false; }, 36);  // the ragdoll settles on its feet

    PointerScript script;
    solution.write(script, *Data::game->mainCamera);
    int cleared = RunUntil([&] { return Data::user->level == number + 1; }, script.size() + 60 * 8, &script);
    EXPECT_GT(cleared, 0) << solution.level << " is not cleared by its solution";
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelSolutionTest, ::testing::ValuesIn(kSolutions),
                         [](const ::testing::TestParamInfo<Solution>& info) { return std::string(info.param.level); });

TEST(LevelSolutionTable, EveryLevelOfTheDefaultTableHasASolution) {
    engine::Resources::SetRoots({});
    for (const std::string& path : TableLevels()) {
        SCOPED_TRACE(path);
        bool found = false;
        for (const Solution& s : kSolutions) found |= path == std::string("Levels/") + s.level;
        EXPECT_TRUE(found);
    }
    EXPECT_GE(TableLevels().size(), 8u);
}
