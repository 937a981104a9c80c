#pragma once
// A scene with the game records, a UI root and small UI templates, stepped frame by frame the way
// the application orders a frame around the main loop's routine.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/resources/Resources.h"
#include "game/camera/LevelCamera.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/flow/ManualCoroutine.h"
#include "game/player/Player.h"
#include "gimmicks/framework/LevelEvent.h"
#include "support/DataRecords.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"
#include "ui/LevelUi.h"
#include "ui/UiManager.h"

namespace flow_test {

/// A gimmick that counts its frame calls and runs a test's action in a chosen one.
class ProbeEvent : public LevelEvent {
public:
    int starts = 0;
    int updates = 0;
    std::function<void(int update)> onUpdate;
    void StartLevel() override { ++starts; }
    void ManualUpdate() override {
        ++updates;
        if (onUpdate) onUpdate(updates);
    }
};

inline const char* kLevelUiTemplate = R"({
  "name": "LevelUi",
  "components": [{ "type": "LevelUi", "uiRoot": {"ref": "UiRoot"},
                   "retryButton": {"ref": "RetryButton"}, "settingButton": {"ref": "SettingButton"} }],
  "children": [{ "name": "UiRoot" },
               { "name": "RetryButton", "components": [{ "type": "LevelUiRetryButton" }] },
               { "name": "SettingButton", "components": [{ "type": "LevelUiSettingButton" }] }]
})";

inline const char* kSettingWindowTemplate = R"({
  "name": "UiSettingWindow",
  "components": [{ "type": "UiSettingWindow" }],
  "children": [{ "name": "Root", "children": [{ "name": "CloseButton", "components": [{ "type": "UiButton" }] }] }]
})";

class FlowTestScene : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    testing_support::TempDir assets;
    testing_support::TempDir data;
    engine::LogCapture log;
    engine::Scene scene;
    UiManager* ui = nullptr;
    std::unique_ptr<ManualCoroutine> runner;
    bool running = false;

    void SetUp() override {
        engine::Scene::SetActive(&scene);
        engine::Device::SetDataDirectory(data.path());
        assets.Write("Ui/LevelUi.json", kLevelUiTemplate);
        assets.Write("Ui/UiSettingWindow.json", kSettingWindowTemplate);
        engine::Resources::SetRoots({assets.path()});
        Data::Initialize();
        ui = BuildUi();
        Data::game->ui = ui;
    }

    void TearDown() override {
        runner.reset();
        testing_support::ClearDataRecords();
        engine::Device::SetDataDirectory({});
        engine::Scene::SetActive(nullptr);
    }

    UiManager* BuildUi() {
        engine::GameObject& root = scene.CreateGameObject("UiManager");
        auto* manager = root.AddComponent<UiManager>();
        manager->levelUiRoot = &scene.CreateGameObject("LevelUiRoot", &root.transform()).transform();
        manager->windowRoot = &scene.CreateGameObject("WindowRoot", &root.transform()).transform();
        engine::GameObject& clear = scene.CreateGameObject("UiClearLevel", &root.transform());
        manager->clearLevel = clear.AddComponent<UiClearLevel>();
        manager->clearLevel->_root = &scene.CreateGameObject("Root", &clear.transform());
        engine::GameObject& fail = scene.CreateGameObject("UiFailLevel", &root.transform());
        manager->failLevel = fail.AddComponent<UiFailLevel>();
        manager->failLevel->_root = &scene.CreateGameObject("Root", &fail.transform());
        return manager;
    }

    /// A level root with "Player" (and `ragdolls` ragdolls below it) and "LevelCamera".
    Level* BuildLevel(int ragdolls = 0, const std::string& name = "Level") {
        engine::GameObject& root = scene.CreateGameObject(name);
        auto* level = root.AddComponent<Level>();
        engine::GameObject& player = scene.CreateGameObject("Player", &root.transform());
        player.AddComponent<Player>();
        scene.CreateGameObject("PlayerHand", &player.transform()).AddComponent<PlayerHand>();
        for (int i = 0; i < ragdolls; ++i)
            scene.CreateGameObject("Ragdoll" + std::to_string(i), &player.transform()).AddComponent<ActiveRagdoll>();
        scene.CreateGameObject("LevelCamera", &root.transform()).AddComponent<LevelCamera>();
        return level;
    }

    ProbeEvent* AddProbe(Level* level) {
        return scene.CreateGameObject("Probe", &level->transform()).AddComponent<ProbeEvent>();
    }

    /// Makes `level` the running level and takes the routine's first step (its set-up) now.
    void StartLevel(Level* level, float dt = 0.1f) {
        Data::level = level;
        engine::Time::BeginFrame(dt);
        runner = std::make_unique<ManualCoroutine>(level->CoStartLevel());
        running = true;
        EndFrame();
    }

    /// One frame: the clocks, the main routine's step, the other components' updates, the
    /// late updates (one-frame flags cleared), the deferred destroys.
    void Frame(float dt = 0.1f) {
        engine::Time::BeginFrame(dt);
        if (runner && running) running = runner->MoveNext();
        EndFrame();
    }

    /// Frames until the routine ends; returns how many it took, or -1 after `limit`.
    int RunToEnd(float dt = 0.1f, int limit = 1000) {
        for (int frames = 1; frames <= limit; ++frames) {
            Frame(dt);
            if (!running) return frames;
        }
        return -1;
    }

    void EndFrame() {
        scene.Update();
        scene.LateUpdate();
        scene.FlushDestroys();
    }

    LevelUi* levelUi() const { return Data::level ? dynamic_cast<LevelUi*>(Data::level->ui.get()) : nullptr; }
};

} // namespace flow_test
