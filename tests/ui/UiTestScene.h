#pragma once
// A scene with the game records and an overlay canvas on a 1080 x 1920 screen, stepped frame by
// frame in the application's order: pointer events, Update, LateUpdate, deferred destroys.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/CanvasSystem.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/ManualCoroutine.h"
#include "kit/AdService.h"
#include "kit/SystemService.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"

namespace ui_test {

using namespace engine;

/// The service kit with its ad wrapper, switched off so that requests stay where the screens put
/// them, counting the weak vibrations it is asked for.
class RecordingSystem final : public Tovik::HyperCasual::SystemService {
public:
    int weakVibrations = 0;
    void VibrateWeak() override { ++weakVibrations; }
};

class UiTestScene : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    testing_support::TempDir data;
    LogCapture log;
    Scene scene;
    Canvas* canvas = nullptr;

    void SetUp() override {
        Input::Reset();
        Device::SetScreen(1080, 1920, 440);
        Device::SetDataDirectory(data.path());
        Scene::SetActive(&scene);
        Data::user = std::make_unique<UserData>();
        Data::game = std::make_unique<GameData>();
        Data::input = std::make_unique<InputData>();
        GameObject& root = scene.CreateGameObject("Canvas");
        root.AddComponent<RectTransform>();
        canvas = root.AddComponent<Canvas>();
        root.AddComponent<CanvasScaler>();
        scene.Service<EventSystem>();
    }
    void TearDown() override {
        if (HasFailure())
            for (auto& m : log.messages()) std::cerr << "log: " << m.text << "\n";
        Data::user.reset();
        Data::game.reset();
        Data::input.reset();
        Input::Reset();
        Device::ForceReachability(std::nullopt);
        Device::SetDataDirectory({});
        if (Scene::active() == &scene) Scene::SetActive(nullptr);
    }

    Transform& canvasTransform() { return canvas->transform(); }

    /// Puts a RecordingSystem with an AdService into Data::game->system.
    RecordingSystem& InstallKit() {
        GameObject& kit = scene.CreateGameObject("SystemService");
        auto* system = kit.AddComponent<RecordingSystem>();
        auto* ads = kit.AddComponent<Tovik::HyperCasual::AdService>();
        system->SetEnabled(false);
        ads->SetEnabled(false);
        system->adService = ads;
        Data::game->system = system;
        return *system;
    }

    /// An instance of the UI template at `path` under the canvas (or `parent`).
    GameObject* Load(const std::string& path, Transform* parent = nullptr) {
        auto source = Resources::Load<Template>(path);
        if (!source) return nullptr;
        return Instantiate(*source, parent ? parent : &canvasTransform(), &scene);
    }

    /// One frame of `dt` seconds (real time; scaled by Time::timeScale). `input` drives the pointer
    /// between the event poll and the UI event delivery; `step` runs as a game routine's Update would.
    void Frame(float dt = 1.0f / 60, const std::function<void()>& input = {}, const std::function<void()>& step = {}) {
        // Pointer changes made before a frame begins belong to that frame.
        if (input) input();
        Time::BeginFrame(dt);
        scene.RunServices(&SceneService::PreUpdate);
        scene.Update();
        if (step) step();
        scene.LateUpdate();
        scene.FlushDestroys();
    }

    /// Steps `runner` once per frame until it ends or `maxFrames` pass; returns the frames it took.
    int RunToEnd(ManualCoroutine& runner, float dt = 1.0f / 60, int maxFrames = 10000) {
        bool running = true;
        int frames = 0;
        while (running && frames < maxFrames) {
            Frame(dt, {}, [&] { running = runner.MoveNext(); });
            ++frames;
        }
        return frames;
    }

    /// Runs the canvas layout now, as the next pointer event will.
    void Layout() { scene.Service<CanvasSystem>().UpdateLayout(); }

    /// The screen point at the centre of a UI element (pixels), laid out as the next frame will see it.
    Vector2 CentreOf(const Transform& t) {
        scene.Service<CanvasSystem>().UpdateLayout();
        auto* rt = dynamic_cast<const RectTransform*>(&t);
        Rect r = rt->worldRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    static void Press(Vector2 at) {
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, true);
    }
    static void Release(Vector2 at) {
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, false);
    }
    /// Presses and, when `release`, releases the pointer on the centre of `t` in this frame's input.
    void Tap(const Transform& t, bool release = true) {
        Vector2 p = CentreOf(t);
        Input::SetMousePosition(p);
        Press(p);
        if (release) Release(p);
    }
};

} // namespace ui_test
