#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/AppOptions.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/Template.h"
#include "engine/platform/Input.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/GameData.h"
#include "kit/sdk/Sdks.h"
#include "support/DataRecords.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"

namespace testing_support {

/// The real main scene in a headless application with a fixed 60 Hz frame, started at one level,
/// with its files in a fresh data directory. The level is played as the only line of the default
/// table of a scratch asset directory searched before the shipped assets (the A/B test may put
/// any player on the default table, whatever the save says), so levels of every table and
/// levels written by a test start the same way.
class LevelRun : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    TempDir data;
    TempDir assets;
    engine::LogCapture log;
    std::unique_ptr<engine::Application> app;
    /// Changes the run's options before it starts (a window, a screen size...).
    std::function<void(engine::AppOptions&)> configure;

    void SetUp() override { Reset(); }
    void TearDown() override {
        app.reset();
        Reset();
        ClearDataRecords();
    }

    /// Starts the level at `levelPath` ("Levels/Level_001"); false when the main scene does not load.
    /// A test that wrote its own scratch default table keeps it (and starts at its first line).
    bool Start(const std::string& levelPath, bool editor = false) {
        if (!std::filesystem::exists(assets.path() / "LevelTables" / "LevelList_default.txt"))
            assets.Write("LevelTables/LevelList_default.txt", levelPath.substr(levelPath.find('/') + 1) + "\n");
        data.Write("GitIgnore/SaveData/user_data.txt", "{\"level\":1}\n");
        engine::AppOptions options;
        options.headless = true;
        options.fixedDt = 1.0f / 60;
        options.dataDir = data.path();
        options.offline = true;
        options.seed = 7;
        options.editor = editor;
        options.assetDirs = {assets.path()};
        if (configure) configure(options);
        engine::Resources::SetRoots(options.ResourceRoots());
        app = std::make_unique<engine::Application>(options);
        engine::Scene::SetActive(&app->scene());
        auto main = engine::Resources::Load<engine::Template>("Main");
        return main && engine::Instantiate(*main, nullptr, &app->scene());
    }

    /// Frames until `done` holds, at most `limit`; the frames it took, or -1.
    int RunUntil(const std::function<bool()>& done, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            app->RunFrame();
            if (done()) return frame;
        }
        return -1;
    }

    /// Runs until the level is set up (the loop runs it from its second frame).
    bool RunToLevel() { return RunUntil([] { return Data::level && Data::game && Data::game->initialized; }, 10) > 0; }

protected:
    /// Ends the run and wipes its files, so the next Start begins as a first launch.
    void StartAfresh() {
        app.reset();
        Reset();
        ClearDataRecords();
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
    }

private:
    static void Reset() {
        engine::PlayerPrefs::Reload();
        engine::Input::Reset();
        Tovik::Sdk::Sdks::Reset();
    }
};

} // namespace testing_support
