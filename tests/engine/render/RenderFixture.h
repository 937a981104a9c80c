#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/platform/PixelImage.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderPipeline.h"
#include "engine/platform/Window.h"
#include "engine/render/FramePresenter.h"
#include "support/EngineGlobals.h"

namespace render_test {

/// One offscreen window for the whole test program (making a GL context is slow), a fresh scene
/// per test, and helpers to render a frame and read its pixels back. Tests skip when no GL
/// context can be made.
class RenderFixture : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    static inline std::unique_ptr<engine::Window> window;
    static inline bool unavailable = false;

    /// Opens the shared window unless it is open (or cannot be).
    static void OpenWindow() {
        if (window || unavailable) return;
        engine::WindowOptions options;
        options.offscreen = true;
        options.width = 96;
        options.height = 128;
        options.graphics = &engine::FramePresenter::instance();
        engine::Log::SetEchoToStderr(false);
        window = engine::Window::Open(options);
        engine::Log::SetEchoToStderr(true);
        unavailable = !window;
    }
    /// Closes the shared window (tests of runs without GL, or of windows of their own).
    static void CloseWindow() { window.reset(); }

    void SetUp() override {
        OpenWindow();
        if (!window) GTEST_SKIP() << "no GL context can be made here";
        window->SetSize(96, 128);
        engine::QualitySettings::SetQualityLevel(2);
        scene = std::make_unique<engine::Scene>();
        engine::Scene::SetActive(scene.get());
    }

    void TearDown() override { scene.reset(); }

    /// A camera at `position` looking along +z, tagged MainCamera, clearing to `background`.
    engine::Camera& AddCamera(engine::Vector3 position = {0, 0, -10}, engine::Color background = {0, 0, 1, 1}) {
        engine::GameObject& go = scene->CreateGameObject("Main Camera");
        go.tag = "MainCamera";
        go.transform().SetPosition(position);
        auto* camera = go.AddComponent<engine::Camera>();
        camera->backgroundColor = background;
        camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
        return *camera;
    }

    /// Renders one frame of the scene and reads the frame back.
    engine::PixelImage RenderFrame() {
        engine::Time::BeginFrame(1.0f / 60.0f);
        scene->Update();
        scene->LateUpdate();
        scene->Service<engine::RenderPipeline>().Render();
        return window->ReadPixels();
    }

    std::unique_ptr<engine::Scene> scene;
};

/// The plain colours the render tests clear to and draw with.
inline const engine::Color32 kBlue(0, 0, 255, 255);
inline const engine::Color32 kRed(255, 0, 0, 255);
inline const engine::Color32 kGreen(0, 255, 0, 255);

/// Whether two colours are within `tolerance` (0..255) on every channel but alpha.
inline ::testing::AssertionResult Near(engine::Color32 actual, engine::Color32 expected, int tolerance = 6) {
    auto diff = [](int a, int b) { return a > b ? a - b : b - a; };
    if (diff(actual.r, expected.r) <= tolerance && diff(actual.g, expected.g) <= tolerance && diff(actual.b, expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual << ", expected " << expected << " within " << tolerance;
}

} // namespace render_test
