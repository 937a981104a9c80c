// The level flow in a program that links no interface screens: a main scene without a UI root
// still starts up and plays level after level, showing nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/flow/UiInterfaces.h"
#include "kit/sdk/Sdks.h"
#include "support/DataRecords.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"

namespace {

// The main scene's managers, with no UI root and no screens.
constexpr const char* kMainWithoutUi = R"({ "name": "Main", "children": [
  { "name": "Main Camera", "tag": "MainCamera", "components": [{ "type": "Camera" }] },
  { "name": "Input", "components": [{ "type": "InputManager" }] },
  { "name": "LevelManager", "components": [{ "type": "LevelManager" }] },
  { "name": "ResourceManager", "components": [{ "type": "ResourceManager" }] },
  { "name": "SystemService", "components": [{ "type": "SystemService",
      "adService": { "ref": "SystemService/AdService" }, "soundManager": { "ref": "SystemService/SoundManager" } }],
    "children": [{ "name": "AdService", "components": [{ "type": "AdService" }] },
                 { "name": "SoundManager", "components": [{ "type": "SoundManager" }] }] },
  { "name": "ScalabilityAdWrapper", "components": [{ "type": "ScalabilityAdWrapper" }] },
  { "name": "DebugManager", "components": [{ "type": "DebugManager" }] },
  { "name": "MainManager", "components": [{ "type": "MainManager",
      "_input": { "ref": "Input" }, "_level": { "ref": "LevelManager" }, "_ui": null,
      "_resource": { "ref": "ResourceManager" }, "_system": { "ref": "SystemService" },
      "_adWrapper": { "ref": "ScalabilityAdWrapper" }, "_debug": { "ref": "DebugManager" },
      "levelTables": ["LevelTables/LevelList_default"] }] } ] })";

// No ragdolls: a level that clears by itself 5 s after it starts.
std::string QuietLevel(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [{ "type": "Level" }], "children": [
      { "name": "LevelCamera", "components": [{ "type": "LevelCamera" }] },
      { "name": "Player", "components": [{ "type": "Player" }],
        "children": [{ "name": "PlayerHand", "components": [{ "type": "PlayerHand" }] }] } ] })";
}

class FlowWithoutUiTest : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    testing_support::TempDir data;
    testing_support::TempDir assets;
    engine::LogCapture log;
    std::unique_ptr<engine::Application> app;

    void SetUp() override {
        assets.Write("LevelTables/LevelList_default.txt", "Level_001\nLevel_002\nLevel_003\n");
        for (const char* name : {"Level_001", "Level_002", "Level_003"})
            assets.Write(std::string("Levels/") + name + ".json", QuietLevel(name));
        assets.Write("MainWithoutUi.json", kMainWithoutUi);
        engine::AppOptions options;
        options.headless = true;
        options.fixedDt = 1.0f / 60;
        options.dataDir = data.path();
        options.offline = true;
        options.editor = true;  // the flow's diagnostic logs tell which way it went
        options.assetDirs = {assets.path()};
        engine::Resources::SetRoots(options.ResourceRoots());
        engine::PlayerPrefs::Reload();
        Tovik::Sdk::Sdks::Reset();
        app = std::make_unique<engine::Application>(options);
        engine::Scene::SetActive(&app->scene());
        auto main = engine::Resources::Load<engine::Template>("MainWithoutUi");
        ASSERT_NE(main, nullptr);
        ASSERT_NE(engine::Instantiate(*main, nullptr, &app->scene()), nullptr);
        app->RunFrame();  // start-up ends; the first level starts
        ASSERT_TRUE(Data::level);
    }

    void TearDown() override {
        app.reset();
        Tovik::Sdk::Sdks::Reset();
        testing_support::ClearDataRecords();
        engine::PlayerPrefs::Reload();
    }

    /// Frames until a level other than `level` runs; false after `limit` frames.
    bool RunUntilNextLevel(const Level* level, int limit = 30) {
        for (int frame = 0; frame < limit; ++frame) {
            app->RunFrame();
            if (Data::level && Data::level.get() != level) return true;
        }
        return false;
    }
};

} // namespace

TEST_F(FlowWithoutUiTest, TheProgramHasNoScreensAndSaysSoOnce) {
    EXPECT_EQ(engine::ComponentRegistry::Find("UiManager"), nullptr) << "this program must link no interface screens";
    EXPECT_FALSE(Data::game->ui);
    EXPECT_FALSE(Data::level->ui) << "no level controls without a UI root";
    int notes = 0;
    for (const auto& m : log.messages()) notes += m.text == "[MainManager.CoInitialize] no UI root: the levels run with no screens";
    EXPECT_EQ(notes, 1);
}

// Each end of a level runs its sequence with no screen and the loop goes on to the next level.
TEST_F(FlowWithoutUiTest, EveryEndOfALevelLeadsToTheNextWithNothingShown) {
    struct Case {
        const char* name;
        bool Level::*flag;
        int levelAfter;
    };
    const Case cases[] = {{"clear", &Level::clearLevel, 2}, {"fail", &Level::failLevel, 2}, {"retry", &Level::retryLevel, 2},
                          {"clear again", &Level::clearLevel, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level* level = Data::level.get();
        ASSERT_NE(level, nullptr);
        level->*c.flag = true;
        ASSERT_TRUE(RunUntilNextLevel(level));
        EXPECT_EQ(Data::user->level, c.levelAfter);
        EXPECT_EQ(Data::level->gameObject().name, "Level_00" + std::to_string(c.levelAfter));
    }
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}

// Offline with an interstitial due and none loaded, the game would wait on the no-connection
// window; without screens there is none, and the loop goes straight on.
TEST_F(FlowWithoutUiTest, AnOfflineLevelEndWaitsOnNoWindow) {
    Data::user->checkAirplaneMode = true;
    Data::ad->interstitialDuration = 0;
    Level* level = Data::level.get();
    level->clearLevel = true;
    ASSERT_TRUE(RunUntilNextLevel(level, 5));
    EXPECT_EQ(Data::user->level, 2);
    EXPECT_TRUE(log.Contains("[MainManager.CoStartLevel] NoConnection")) << "the level end took the offline way";
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}
