/*
 * Runs the main scene frame by frame at a fixed 1/60 s and checks start-up, the change from level
 * to level, retries, saving and shutdown. SetUp prepares the asset roots and clears global state,
 * then Start builds the application and instantiates the Main template; the tests advance it with
 * RunFrame and compare the progress in Data::user with the save file on disk. The game's records,
 * SDK stores and preferences are global and outlive an application, so tests that start more than
 * once repeat the TearDown steps between rounds.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "game/camera/LevelCamera.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MainManager.h"
#include "game/player/AutoPlayer.h"
#include "game/player/Player.h"
#include "kit/sdk/Sdks.h"
#include "support/DataRecords.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"

namespace {

// A file that cannot be opened gives nullopt, which stays distinct from the empty string of an
// empty file. Binary mode keeps line endings as they are on disk, for the exact comparison in the
// start-up test.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A level with no ragdolls (it clears by itself 5 s after it starts) and a loose crate on the
// ground: the loop's timing can be read without a player.
std::string QuietLevel(const std::string& name) {
    // The ground is centred at y -0.5 and is 1 high, so its top lies at y 0. The crate starts with
    // its centre at 0.5, already resting on it, and should stay there.
    return R"({ "name": ")" + name + R"(", "components": [{ "type": "Level" }], "children": [
      { "name": "LevelCamera", "position": [0, 4, -14], "rotation": [10, 0, 0], "components": [{ "type": "LevelCamera" }] },
      { "name": "Player", "components": [{ "type": "Player" }],
        "children": [{ "name": "PlayerHand", "components": [{ "type": "PlayerHand" }] }] },
      { "name": "Ground", "position": [0, -0.5, 0], "scale": [24, 1, 6], "components": [{ "type": "BoxCollider" }] },
      { "name": "Crate", "position": [2, 0.5, 0], "components": [
          { "type": "BoxCollider" }, { "type": "Rigidbody", "mass": 1 }, { "type": "PlayerHandTarget" }] } ] })";
}

/// The real main scene in a headless application with a fixed 60 Hz frame, its files in a
/// fresh data directory. An asset directory searched first replaces the shipped level table with
/// three quiet levels, so the loop runs on its own; the shipped levels are played in
/// LevelSolutionsTests.
class MainLoopTest : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    testing_support::TempDir data;
    testing_support::TempDir assets;
    engine::LogCapture log;
    std::unique_ptr<engine::Application> app;

    void SetUp() override {
        std::filesystem::create_directories(assets.path() / "LevelTables");
        std::filesystem::create_directories(assets.path() / "Levels");
        // The stream is a temporary, so the table is flushed and closed at the end of this
        // statement, before anything loads it.
        std::ofstream(assets.path() / "LevelTables" / "LevelList_default.txt") << "Level_001\nLevel_002\nLevel_003\n";
        for (const char* name : {"Level_001", "Level_002", "Level_003"})
            std::ofstream(assets.path() / "Levels" / (std::string(name) + ".json")) << QuietLevel(name);
        engine::AppOptions options;
        options.assetDirs = {assets.path()};
        // Start's own options name no asset directories, so the quiet levels are found through the
        // roots set here.
        engine::Resources::SetRoots(options.ResourceRoots());
        engine::PlayerPrefs::Reload();
        Tovik::Sdk::Sdks::Reset();
    }

    void TearDown() override {
        // The application goes before the global records and SDK stores, so its scene is torn down
        // while they are still there.
        app.reset();
        // The SDK stand-ins keep their stores in the data directory, which goes with this test.
        Tovik::Sdk::Sdks::Reset();
        testing_support::ClearDataRecords();
        engine::PlayerPrefs::Reload();
    }

    // A failed ASSERT leaves only this function, not the test that called it. That is why the
    // tests check HasFatalFailure right after Start, before they touch app or Data.
    void Start() {
        engine::AppOptions options;
        options.headless = true;
        options.fixedDt = 1.0f / 60;
        options.dataDir = data.path();
        options.offline = true;
        options.seed = 7;
        app = std::make_unique<engine::Application>(options);
        engine::Scene::SetActive(&app->scene());
        auto main = engine::Resources::Load<engine::Template>("Main");
        ASSERT_NE(main, nullptr) << "assets/Main.json must load";
        ASSERT_NE(engine::Instantiate(*main, nullptr, &app->scene()), nullptr);
    }

    std::filesystem::path saveFile() const { return data.path() / "GitIgnore" / "SaveData" / "user_data.txt"; }

    // Gives -1 when the file cannot be read, is not a JSON object or has no level. The last
    // argument of parse turns exceptions off: broken text yields a discarded value, for which
    // is_object is false.
    int SavedLevel() const {
        auto text = ReadFile(saveFile());
        if (!text) return -1;
        auto json = nlohmann::json::parse(*text, nullptr, false);
        return json.is_object() && json.contains("level") ? json["level"].get<int>() : -1;
    }
};

} // namespace

TEST_F(MainLoopTest, StartUpWritesTheSaveFileAndTheLoopClearsLevelAfterLevel) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // Start-up runs inside the enabling of the main manager: the record is saved already.
    EXPECT_EQ(ReadFile(saveFile()).value_or("(none)"),
              "{\"level\":1,\"vibration\":true,\"sound\":true,\"checkAirplaneMode\":false,"
              "\"levelList\":\"LevelList_default\",\"nextLevelUiTest\":0,\"interstitialDurationTest\":false}\n");
    EXPECT_EQ(engine::Time::targetFrameRate, 60);
    ASSERT_TRUE(Data::game);
    EXPECT_FALSE(Data::game->initialized);
    EXPECT_FALSE(Data::level);

    app->RunFrame();
    EXPECT_TRUE(Data::game->initialized);
    ASSERT_TRUE(Data::level) << "the first level starts in the frame after start-up";
    EXPECT_EQ(Data::level->gameObject().name, "Level_001");
    EXPECT_EQ(Data::game->level->gameObject().name, "LevelManager: Level_001");

    int clearFrame = -1;
    // Frame 1 ran above, so counting from 2 keeps frame / 60 equal to the seconds played; 900
    // frames are 15 s. Only the first frame that shows level 2 is kept, expected near frame 300.
    for (int frame = 2; frame <= 900; ++frame) {
        app->RunFrame();
        if (clearFrame < 0 && Data::user->level == 2) clearFrame = frame;
        // Frame 240 is 4 s in, before the clear at 5 s, so the crate looked up is still the first
        // level's.
        if (frame == 240) {
            engine::Transform* crate = Data::level->transform().Find("Crate");
            ASSERT_NE(crate, nullptr);
            EXPECT_NEAR(crate->position().y, 0.5f, 0.05f) << "the crate rests on the ground";
        }
    }
    // A level without ragdolls clears 5 s after it starts.
    EXPECT_NEAR(clearFrame / 60.0f, 5.0f, 0.1f);
    // Clears near 5 s and 10 s raise the saved level from 1 to 3. A third would fall close to the
    // 15 s end, so 4 is accepted as well.
    EXPECT_GE(SavedLevel(), 3) << "two or three clears in 15 s";
    EXPECT_LE(SavedLevel(), 4);
    EXPECT_EQ(SavedLevel(), Data::user->level);
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
    int startUps = 0;
    for (const auto& m : log.messages()) startUps += m.text == "---------------------------";
    EXPECT_EQ(startUps, 1) << "start-up runs once, in the game's scene";
}

TEST_F(MainLoopTest, ARetriedLevelStartsAgainAtTheSameNumber) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // One second is well short of the 5 s clear, so the restart can only come from the retry flag.
    for (int frame = 1; frame <= 60; ++frame) app->RunFrame();
    engine::Ref<Level> first = Data::level;
    ASSERT_TRUE(first);
    first->retryLevel = true;
    app->RunFrame();
    EXPECT_FALSE(first) << "the retried level is destroyed at the end of the frame";
    ASSERT_TRUE(Data::level);
    EXPECT_EQ(Data::level->gameObject().name, "Level_001");
    EXPECT_EQ(Data::user->level, 1);
    EXPECT_EQ(SavedLevel(), 1);
    // A count of 1 shows that the new level took the old one's place under the manager instead of
    // joining it.
    EXPECT_EQ(Data::game->level->transform().childCount(), 1);
}

TEST_F(MainLoopTest, TheNextRunStartsAtTheSavedLevel) {
    std::filesystem::create_directories(saveFile().parent_path());
    // The three-entry table repeats: level 4 is its first entry again and level 5 its second. The
    // file must exist before Start, because start-up reads the record.
    std::ofstream(saveFile()) << "{\"level\":5}\n";
    Start();
    ASSERT_FALSE(HasFatalFailure());
    app->RunFrame();
    ASSERT_TRUE(Data::level);
    // Level 5 of a three-level table is its second entry.
    EXPECT_EQ(Data::level->gameObject().name, "Level_002");
    EXPECT_EQ(Data::user->level, 5);
}

TEST_F(MainLoopTest, EveryLevelOfTheShippedTablesIsWellFormed) {
    // Drops the roots from SetUp, which would otherwise put the three quiet levels in front of the
    // shipped ones. This test builds no application and instantiates into a scene of its own.
    engine::Resources::SetRoots({});
    for (const char* table : {"LevelTables/LevelList_default"}) {
        SCOPED_TRACE(table);
        auto text = engine::Resources::LoadText(table);
        ASSERT_TRUE(text);
        engine::Scene scene;
        engine::Scene::SetActive(&scene);
        for (const std::string& path : MainManager::ParseLevelTable(*text)) {
            SCOPED_TRACE(path);
            auto prefab = LevelManager::LoadLevelTemplate(path);
            ASSERT_NE(prefab, nullptr) << "every entry names a level template";
            engine::GameObject* level = engine::Instantiate(*prefab, nullptr, &scene);
            ASSERT_NE(level, nullptr);
            engine::Transform* player = level->transform().Find("Player");
            engine::Transform* camera = level->transform().Find("LevelCamera");
            ASSERT_TRUE(player && camera);
            EXPECT_EQ(player->parent(), &level->transform());
            EXPECT_EQ(camera->parent(), &level->transform());
            EXPECT_NE(player->gameObject().GetComponent<Player>(), nullptr);
            EXPECT_NE(camera->gameObject().GetComponent<LevelCamera>(), nullptr);
        }
        // The scene is local to this loop body, so the global pointer to it is cleared before it
        // is destroyed.
        engine::Scene::SetActive(nullptr);
    }
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}

TEST_F(MainLoopTest, AFailedSaveIsLoggedAndTheGameGoesOn) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // A directory where the save file should be: every later save fails, as on a broken disk.
    std::filesystem::remove(saveFile());
    // Start-up already wrote a regular file at this path, and a directory cannot be created over
    // one, hence the removal first.
    std::filesystem::create_directories(saveFile());
    // 400 frames are about 6.7 s: past the first clear at 5 s but short of a second, so the level
    // must be exactly 2.
    for (int frame = 1; frame <= 400; ++frame) app->RunFrame();
    EXPECT_TRUE(log.Contains("[LevelUtil.CoClearLevel] the save file was not written")) << "the failed save of the clear is reported";
    EXPECT_EQ(Data::user->level, 2) << "the clear still counts";
    ASSERT_TRUE(Data::level) << "and the next level runs";
    EXPECT_TRUE(std::filesystem::is_directory(saveFile()));
}

TEST_F(MainLoopTest, StartUpPlaysOnOverADataFolderThatCannotBeWritten) {
    // Each obstruction makes every save fail: a directory in the save file's place, and a file in
    // place of its folder (as a read-only or broken mount would).
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> cases = {
        {"a directory in the save's place", [](const std::filesystem::path& save) { std::filesystem::create_directories(save); }},
        {"a file in its folder's place",
         [](const std::filesystem::path& save) {
             // Only the grandparent folder is created, so that the save folder's own name is free
             // to be taken by a regular file.
             std::filesystem::create_directories(save.parent_path().parent_path());
             std::ofstream(save.parent_path()) << "in the way";
         }},
    };
    for (const auto& [name, obstruct] : cases) {
        SCOPED_TRACE(name);
        // The data directory is emptied each round, or the first case's obstruction would still
        // stand in the second.
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
        obstruct(saveFile());
        // The capture is shared by both rounds; without clearing, messages from the first would
        // satisfy the checks of the second.
        log.Clear();
        Start();
        ASSERT_FALSE(HasFatalFailure());
        for (int frame = 1; frame <= 400; ++frame) app->RunFrame();
        ASSERT_TRUE(Data::game && Data::game->initialized) << "start-up finished";
        EXPECT_TRUE(log.Contains("[MainManager.CoInitialize] the save file was not written"));
        EXPECT_TRUE(log.Contains(saveFile().string())) << "the error names the file";
        EXPECT_EQ(Data::user->level, 2) << "the game plays on with the record in memory";
        app.reset();
        testing_support::ClearDataRecords();
        Tovik::Sdk::Sdks::Reset();
        engine::PlayerPrefs::Reload();
    }
}

TEST_F(MainLoopTest, ATerminationSignalEndsTheRunCleanlyAfterWritingTheSave) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    for (int frame = 1; frame <= 10; ++frame) app->RunFrame();
    Data::user->level = 6;  // progress the file does not have yet
    // Posted rather than raised here, so that the signal arrives from inside Run, which must then
    // end by itself and return 0.
    engine::Application::Post([] { std::raise(SIGTERM); });
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(engine::Application::terminateSignal(), SIGTERM);
    EXPECT_TRUE(log.Contains("[Application] SIGTERM"));
    // Start-up saved level 1 and ten frames are too few for a clear, so a 6 on disk can only come
    // from the save made while ending.
    EXPECT_EQ(SavedLevel(), 6);
}

TEST_F(MainLoopTest, TheBotTapsTheNextLevelWindowInItsGroups) {
    // In these groups a clear waits on the window's Next button; a bot that never taps it stalls.
    for (int group : {1, 2}) {
        SCOPED_TRACE(group);
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(saveFile().parent_path());
        // The group is written before Start so that start-up reads it with the rest of the record.
        std::ofstream(saveFile()) << "{\"level\":1,\"nextLevelUiTest\":" << group << "}";
        Start();
        ASSERT_FALSE(HasFatalFailure());
        app->scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
        // Stops as soon as two clears have taken level 1 to 3; the limit of 900 frames, 15 s,
        // turns a stalled window into a failure instead of an endless loop.
        for (int frame = 1; frame <= 900 && Data::user->level < 3; ++frame) app->RunFrame();
        EXPECT_GE(Data::user->level, 3) << "two clears, each closed through the window";
        app.reset();
        testing_support::ClearDataRecords();
        Tovik::Sdk::Sdks::Reset();
        engine::PlayerPrefs::Reload();
    }
}
