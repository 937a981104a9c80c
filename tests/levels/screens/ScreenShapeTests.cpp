#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/WindowHost.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/platform/Device.h"
#include "engine/platform/PixelImage.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/flow/Level.h"
#include "game/flow/UserData.h"
#include "levels/LevelRun.h"
#include "ui/LevelUiRetryButton.h"
#include "ui/LevelUiSettingButton.h"

namespace {

/// Level 1 in an offscreen window of a chosen shape and GL flavour.
class ScreenShapeTest : public testing_support::LevelRun {
protected:
    void SetUp() override {
        LevelRun::SetUp();
        engine::Application::SetHostFactory(engine::OpenWindowHost);
    }
    void TearDown() override {
        LevelRun::TearDown();
        engine::Application::SetHostFactory(nullptr);
        engine::Device::SetSafeArea(0, 0, 0, 0);
    }

    /// Runs level 1 for a second in a `width` x `height` offscreen window and returns its last
    /// frame; empty (the test skips) when no GL context of that kind can be made here.
    engine::PixelImage Show(int width, int height, bool gles = false, std::array<float, 4> insets = {}) {
        configure = [=](engine::AppOptions& o) {
            o.headless = false;
            o.offscreen = true;
            o.gles = gles;
            o.width = width;
            o.height = height;
            o.safeArea = insets;
        };
        if (!Start("Levels/Level_001") || !app->host()) return {};
        RunUntil([] { return false; }, 60);
        engine::Window* window = engine::Window::current();
        return window ? window->ReadPixels() : engine::PixelImage{};
    }

    /// Writes `image` beside the test program, for a person to look at.
    static void Keep(const engine::PixelImage& image, const std::string& name) {
        std::filesystem::create_directories("screens");
        image.WritePng(std::filesystem::path("screens") / name);
    }
};

/// How far two frames of the same size are apart: the share of pixels off by more than a few
/// levels, and the mean difference of the worst channel.
struct FrameDifference {
    double differingShare = 1;
    double meanDifference = 255;
};

FrameDifference Compare(const engine::PixelImage& a, const engine::PixelImage& b) {
    if (a.empty() || a.width != b.width || a.height != b.height) return {};
    size_t differing = 0;
    double total = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const auto& p = a.pixels[i];
        const auto& q = b.pixels[i];
        int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        total += d;
        differing += d > 12;
    }
    return {double(differing) / double(a.pixels.size()), total / double(a.pixels.size())};
}

/// The share of the pixels in the bottom `band` of the frame (a fraction of its height) that
/// show `colour`.
double ShareOfColour(const engine::PixelImage& frame, engine::Color colour, float band) {
    const engine::Color32 c(colour);
    const int rows = std::max(1, int(float(frame.height) * band));
    size_t matching = 0;
    for (int y = 0; y < rows; ++y)  // rows run from the bottom
        for (int x = 0; x < frame.width; ++x) {
            const engine::Color32 p = frame.at(x, y);
            matching += std::max({std::abs(p.r - c.r), std::abs(p.g - c.g), std::abs(p.b - c.b)}) <= 6;
        }
    return double(matching) / double(size_t(rows) * size_t(frame.width));
}

TEST_F(ScreenShapeTest, OpenGlEsDrawsTheLevelAsTheDesktopPathDoes) {
    // Precision qualifiers and the drivers' rounding may move a channel by a step or two; a
    // missing feature would change whole regions. A mismatch is looked at once more from fresh
    // runs before it counts (on a loaded machine frames used to be read back before their last
    // passes were drawn; the read now waits for them).
    FrameDifference difference;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) StartAfresh();
        engine::PixelImage desktop = Show(270, 480);
        if (desktop.empty()) GTEST_SKIP() << "no desktop GL context here";
        StartAfresh();
        engine::PixelImage es = Show(270, 480, true);
        if (es.empty()) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
        Keep(desktop, "level1_desktop.png");
        Keep(es, "level1_gles.png");
        difference = Compare(desktop, es);
        if (difference.differingShare < 0.01 && difference.meanDifference < 1.0) break;
    }
    EXPECT_LT(difference.differingShare, 0.01);
    EXPECT_LT(difference.meanDifference, 1.0);
}

TEST_F(ScreenShapeTest, EveryShapeShowsTheWholeLevelWithTheHudInTheSafeArea) {
    struct Shape {
        const char* name;
        int width, height;
        std::array<float, 4> insets;  // left, top, right, bottom
    };
    const Shape shapes[] = {
        {"9x16", 540, 960, {}},
        {"9x19.5 notched", 540, 1170, {0, 90, 0, 60}},
        {"3x4 tablet", 768, 1024, {}},
        {"9x21", 540, 1260, {}},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        StartAfresh();
        engine::PixelImage frame = Show(s.width, s.height, false, s.insets);
        if (frame.empty()) GTEST_SKIP() << "no GL context here";
        Keep(frame, "level1_" + std::to_string(s.width) + "x" + std::to_string(s.height) + ".png");

        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        engine::GameObject* spikes = app->scene().Find("SetBreak");
        ASSERT_NE(spikes, nullptr);
        for (auto* renderer : spikes->GetComponentsInChildren<engine::Renderer>()) {
            engine::Bounds b = renderer->bounds();
            for (engine::Vector3 corner : {b.min(), b.max()}) {
                engine::Vector3 v = camera->WorldToViewportPoint(corner);
                EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) << "the hazard leaves the screen at " << v.x << ", " << v.y;
            }
        }
        // A taller screen keeps the width and sees further down: the stage must still fill the
        // bottom of the screen, with no sky under the ground.
        EXPECT_LT(ShareOfColour(frame, camera->backgroundColor, 0.1f), 0.002) << "sky shows at the bottom of the screen";
        const float top = float(s.height) - s.insets[1], bottom = s.insets[3];
        std::vector<engine::RectTransform*> hud;
        app->scene().ForEachActiveComponent([&](engine::Component& c) {
            if (dynamic_cast<LevelUiRetryButton*>(&c) || dynamic_cast<LevelUiSettingButton*>(&c))
                if (auto* rt = engine::RectTransform::Of(&c.transform())) hud.push_back(rt);
        });
        ASSERT_FALSE(hud.empty());
        for (engine::RectTransform* rt : hud) {
            engine::Rect r = rt->worldRect();
            EXPECT_LE(r.yMax(), top + 0.5f) << rt->gameObject().name << " reaches under the notch";
            EXPECT_GE(r.yMin(), bottom - 0.5f);
            EXPECT_GE(r.xMin(), -0.5f);
            EXPECT_LE(r.xMax(), float(s.width) + 0.5f);
            // And the frame as read back shows it: a busy machine once returned frames without
            // their last pass, the UI overlay.
            if (auto* image = rt->gameObject().GetComponent<engine::Graphic>()) {
                const engine::Color32 want(image->color);
                const engine::Color32 seen = frame.at(int(r.xMin() + 0.2f * r.width), int(r.center().y));
                EXPECT_LE(std::max({std::abs(seen.r - want.r), std::abs(seen.g - want.g), std::abs(seen.b - want.b)}), 24)
                    << rt->gameObject().name << " is not on the screen";
            }
        }
    }
}

TEST_F(ScreenShapeTest, GoingToTheBackgroundMidLevelWritesTheSave) {
    configure = nullptr;
    ASSERT_TRUE(Start("Levels/Level_001"));
    ASSERT_TRUE(RunToLevel());
    const std::filesystem::path save = data.path() / "GitIgnore/SaveData/user_data.txt";
    std::filesystem::remove(save);
    app->host()->OnAppLifecycle(true);
    EXPECT_TRUE(std::filesystem::exists(save)) << "the progress is on disk before the OS may end the app";
    app->host()->OnAppLifecycle(false);
    app->RunFrame();
}

} // namespace
