#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/app/Application.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Template.h"
#include "engine/platform/Input.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/UserData.h"
#include "game/player/AutoPlayer.h"
#include "kit/sdk/Sdks.h"
#include "support/DataRecords.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"

namespace {

/// The real main scene in an editor run, headless at 60 Hz, with the bot playing the first level
/// until it is cleared; the sound switch comes from the save file. What a win feels like: its
/// sounds, its slow motion.
class LevelFeelTest : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    testing_support::TempDir data;
    engine::LogCapture log;
    std::unique_ptr<engine::Application> app;

    void SetUp() override {
        engine::PlayerPrefs::Reload();
        engine::Input::Reset();
        Tovik::Sdk::Sdks::Reset();
        engine::AudioDevice::ClearPlayLog();
    }

    void TearDown() override {
        app.reset();
        Tovik::Sdk::Sdks::Reset();
        testing_support::ClearDataRecords();
        engine::PlayerPrefs::Reload();
        engine::Input::Reset();
    }

    /// The lowest time scale seen after each frame, and whether it was back at 1 at the clear.
    float lowestTimeScale = 1;

    /// Plays level 1 to its clear; false when it was not cleared in time.
    bool PlayFirstLevel(bool sound) {
        std::filesystem::path save = data.path() / "GitIgnore" / "SaveData" / "user_data.txt";
        std::filesystem::create_directories(save.parent_path());
        std::ofstream(save) << "{\"level\":1,\"sound\":" << (sound ? "true" : "false") << "}\n";
        engine::AppOptions options;
        options.headless = true;
        options.fixedDt = 1.0f / 60;
        options.dataDir = data.path();
        options.offline = true;
        options.editor = true;
        options.seed = 7;
        app = std::make_unique<engine::Application>(options);
        engine::Scene::SetActive(&app->scene());
        auto main = engine::Resources::Load<engine::Template>("Main");
        if (!main || !engine::Instantiate(*main, nullptr, &app->scene())) return false;
        app->scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
        for (int frame = 0; frame < 60 * 12; ++frame) {
            app->RunFrame();
            lowestTimeScale = std::min(lowestTimeScale, engine::Time::timeScale);
            if (Data::user && Data::user->level == 2) return true;
        }
        return false;
    }

    /// The effect kinds asked for through Level.PlaySe.
    std::set<std::string> Requested() const {
        const std::string prefix = "[Level.SePlay] ";
        std::set<std::string> kinds;
        for (const auto& m : log.messages())
            if (m.text.rfind(prefix, 0) == 0) kinds.insert(m.text.substr(prefix.size()));
        return kinds;
    }
};

} // namespace

TEST_F(LevelFeelTest, SoundOnPlaysTheLevelsEffects) {
    ASSERT_TRUE(PlayFirstLevel(true));
    std::set<std::string> kinds = Requested();
    for (const char* kind : {"Hit", "Stab", "Break", "Cheer", "Clear"}) EXPECT_TRUE(kinds.count(kind)) << kind;
    // Requests become sounds: a variant of the kind ("Hit", "Hit3") starts on the output.
    std::set<std::string> played;
    for (const auto& record : engine::AudioDevice::playLog()) played.insert(record.clip);
    for (const char* kind : {"Stab", "Break", "Clear"}) {
        bool any = false;
        for (const std::string& clip : played) any |= clip.rfind(kind, 0) == 0;
        EXPECT_TRUE(any) << kind << " was asked for but never heard";
    }
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}

TEST_F(LevelFeelTest, SoundOffSilencesEverything) {
    ASSERT_TRUE(PlayFirstLevel(false));
    EXPECT_TRUE(Requested().empty());
    EXPECT_TRUE(engine::AudioDevice::playLog().empty());
}

TEST_F(LevelFeelTest, TheKillSlowsTheGameForAMomentAndTheClearStillComes) {
    ASSERT_TRUE(PlayFirstLevel(true)) << "the countdown to the clear runs on game time, slowed or not";
    EXPECT_LT(lowestTimeScale, 0.2f) << "a hit-stop at the kill";
    EXPECT_EQ(engine::Time::timeScale, 1) << "and the game back at full speed by the clear";
}
