/*
 * Renders a small canvas scene into an offscreen window and checks the pixels read back. Each test
 * gets a fresh scene, while the window is shared and made once; when it cannot be made, the tests
 * are skipped. RenderFrame begins a frame, runs the RenderPipeline and reads the window. Because
 * the camera clears to blue, a test can tell drawn pixels from background by colour alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/reflect/Template.h"
#include "engine/render/Camera.h"
#include "engine/platform/PixelImage.h"
#include "engine/render/RenderPipeline.h"
#include "engine/platform/Window.h"
#include "engine/render/FramePresenter.h"

using namespace engine;

// Frames are read back as pixel images; UI pictures are made through a template, by type name.

namespace {

/// An offscreen window shared by the tests (a GL context is slow to make), a scene with a camera
/// clearing to blue and a canvas scaled from the 1080 x 1920 reference.
class CanvasRenderTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<Window> window;
    // Kept apart from window so that a failed attempt is remembered too and not repeated if the
    // suite is set up again, as with repeated runs.
    static inline bool tried = false;
    std::unique_ptr<Scene> scene;
    Canvas* canvas = nullptr;

    static void SetUpTestSuite() {
        if (tried) return;
        tried = true;
        WindowOptions options;
        options.offscreen = true;
        options.width = 108;
        options.height = 192;
        options.graphics = &FramePresenter::instance();
        window = Window::Open(options);
    }

    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs; resetting the empty scene
        // pointer does nothing then.
        if (!window) GTEST_SKIP() << "no GL context can be made here";
        Time::Reset();
        Resize(108, 192);
        scene = std::make_unique<Scene>();
        Scene::SetActive(scene.get());
        GameObject& cam = scene->CreateGameObject("Main Camera");
        cam.transform().SetPosition({0, 0, -10});
        auto* camera = cam.AddComponent<Camera>();
        camera->clearFlags = Camera::ClearFlags::SolidColor;
        camera->backgroundColor = Color::blue;
        GameObject& root = scene->CreateGameObject("Canvas");
        root.AddComponent<RectTransform>();
        canvas = root.AddComponent<Canvas>();
        root.AddComponent<CanvasScaler>();
    }
    void TearDown() override {
        scene.reset();
        Device::SetScreen(1080, 1920, 440);
    }

    // The window and Device have to agree: one sets the pixels drawn to, the other the screen size
    // that the rest of the engine is told.
    static void Resize(int w, int h) {
        window->SetSize(w, h);
        Device::SetScreen(w, h, 440);
    }
    RectTransform& Element(Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
        GameObject& go = scene->CreateGameObject("Element", &canvas->transform());
        auto* rt = go.AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return *rt;
    }
    /// Instantiates a UI template under the canvas.
    GameObject* Ui(const std::string& json) {
        auto t = Template::Parse(json, "Ui/Test", "Ui/Test.json");
        // Null when the JSON does not parse, so callers have to check the result before relying on
        // the element.
        return t ? Instantiate(*t, &canvas->transform(), scene.get()) : nullptr;
    }
    engine::PixelImage RenderFrame() {
        Time::BeginFrame(1.0f / 60);
        scene->Service<RenderPipeline>().Render();
        return window->ReadPixels();
    }
};

// The limits leave room for rounding, yet an evenly blended red and blue edge pixel, about (128,
// 0, 128), counts as neither colour.
bool IsBlue(Color32 c) { return c.b > 200 && c.r < 40 && c.g < 40; }
bool IsRed(Color32 c) { return c.r > 200 && c.g < 40 && c.b < 40; }

} // namespace

TEST_F(CanvasRenderTest, ImageLandsWhereItsAnchorSaysAtTwoWindowSizes) {
    ASSERT_NE(Ui(R"({"name": "Badge", "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "anchoredPosition": [-100, -100], "sizeDelta": [300, 300]},
        {"type": "Image", "color": [1, 0, 0, 1]}]})"), nullptr);
    // The second size is half the first, with the height kept in proportion: 54 * 192 / 108 = 96.
    // The badge has to scale with the window.
    for (int w : {108, 54}) {
        SCOPED_TRACE(w);
        int h = w * 192 / 108;
        Resize(w, h);
        engine::PixelImage frame = RenderFrame();
        ASSERT_EQ(frame.width, w);
        // 100 units in from the top-right corner, 300 units square: at 108 pixels wide a unit is 0.1 pixel.
        float s = float(w) / 1080;
        // At 108 x 192 the scale is 0.1, so the badge covers x 68 to 98 and y 152 to 182; at 54 x
        // 96 it covers x 34 to 49 and y 76 to 91. The top edge has the larger y, so rows are
        // counted from the bottom.
        int x0 = int(w - 400 * s), x1 = int(w - 100 * s), y0 = int(h - 400 * s), y1 = int(h - 100 * s);
        EXPECT_TRUE(IsRed(frame.at((x0 + x1) / 2, (y0 + y1) / 2))) << frame.at((x0 + x1) / 2, (y0 + y1) / 2);
        // The corner probes stay a pixel or two away from the edges, where rounding or blending
        // could give either colour.
        EXPECT_TRUE(IsRed(frame.at(x0 + 1, y0 + 1)));
        EXPECT_TRUE(IsRed(frame.at(x1 - 2, y1 - 2)));
        EXPECT_TRUE(IsBlue(frame.at(x0 - 2, y0 - 2)));
        EXPECT_TRUE(IsBlue(frame.at(x1 + 1, y1 + 1)));
        EXPECT_TRUE(IsBlue(frame.at(w / 4, h / 4)));
    }
}

TEST_F(CanvasRenderTest, ChineseGlyphIsDrawnInsideItsBox) {
    // At 0.1 pixel per unit the box is 100 pixels square. Centred in 108 x 192 it spans x 4 to 104
    // and y 46 to 146, the limits used for inBox below.
    RectTransform& rt = Element({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    Text* text = rt.gameObject().AddComponent<Text>();
    text->text = "关";
    text->fontSize = 800;
    text->color = Color::white;
    text->alignment = TextAnchor::MiddleCenter;
    engine::PixelImage frame = RenderFrame();
    int inked = 0, outside = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            Color32 c = frame.at(x, y);
            // White ink is high in red and green and the blue background is low in both. The blue
            // channel is high in either case, so it is not looked at.
            bool ink = c.r > 128 && c.g > 128;
            bool inBox = x >= 4 && x < 104 && y >= 46 && y < 146;
            if (ink) (inBox ? inked : outside)++;
        }
    // A bold-ish ideograph 80 pixels tall covers hundreds of pixels, all inside its 100-pixel box.
    EXPECT_GT(inked, 400);
    EXPECT_EQ(outside, 0);
}
