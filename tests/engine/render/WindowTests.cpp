/*
 * Runs the whole application with and without a window, and checks the rules of the single shared
 * window. The game allows one window at a time, so tests that start an Application first close the
 * fixture's, and the next SetUp opens it again. BuildRedCube gives both kinds of run the same
 * scene, whose centre is red and whose corners are blue.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "RenderFixture.h"
#include "engine/app/Application.h"
#include "engine/app/WindowHost.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/platform/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "support/TempDir.h"

using namespace engine;
using render_test::Near;
using render_test::RenderFixture;

namespace {

// Builds a red cube in front of a blue-clearing main camera.
void BuildRedCube(Scene& scene) {
    // Takes the scene as an argument because an Application brings its own, which the fixture's
    // AddCamera cannot reach. The clear flags stay at their default.
    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 0, -10});
    auto* camera = cam.AddComponent<Camera>();
    camera->backgroundColor = Color(0, 0, 1, 1);
    GameObject& cube = CreatePrimitive(scene, PrimitiveType::Cube);
    auto material = Material::Create("Unlit");
    material->SetColor(Color::red);
    cube.GetComponent<MeshRenderer>()->SetSharedMaterial(material);
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps PNG bytes from being changed as line ends. A file that cannot be opened
    // gives an empty string, which then fails to decode.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class WindowTest : public RenderFixture {};

TEST_F(WindowTest, OffscreenRunWritesItsLastFrameAsAScreenshotAtExit) {
    CloseWindow();  // the run opens the game's one window itself
    testing_support::TempDir dir;
    const auto shot = dir.path() / "shots" / "last.png";
    // The folder is made beforehand, since writing a PNG does not create it.
    std::filesystem::create_directories(shot.parent_path());
    {
        AppOptions options;
        options.offscreen = true;
        options.frames = 3;
        options.fixedDt = 1.0f / 60.0f;
        options.screenshot = shot;
        options.offline = true;
        // The host is made in the constructor, so the factory is needed only around it. Resetting
        // it at once keeps later Applications, such as the headless one, from opening a window.
        Application::SetHostFactory(OpenWindowHost);
        Application app(options);
        Application::SetHostFactory(nullptr);
        ASSERT_NE(app.host(), nullptr);
        EXPECT_TRUE(GraphicsDevice::available());
        EXPECT_EQ(app.host()->screenSize(), Vector2(540, 960));
        BuildRedCube(app.scene());
        EXPECT_EQ(app.Run(), 0);
    }
    // Leaving the block destroyed the application and its window, and the graphics device must go
    // with them.
    EXPECT_FALSE(GraphicsDevice::available());
    std::string error;
    auto image = PixelImage::Decode(ReadFile(shot), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);
    EXPECT_TRUE(Near(image->at(270, 480), Color32(255, 0, 0, 255)));
    EXPECT_TRUE(Near(image->at(5, 950), Color32(0, 0, 255, 255)));
}

TEST_F(WindowTest, HeadlessRunMakesNoContextButStillCulls) {
    CloseWindow();
    AppOptions options;
    options.headless = true;
    options.frames = 2;
    options.fixedDt = 1.0f / 60.0f;
    options.offline = true;
    Application app(options);
    BuildRedCube(app.scene());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(GraphicsDevice::available());
    auto renderers = app.scene().Service<RenderPipeline>().renderers();
    ASSERT_EQ(renderers.size(), 1u);
    // Culling works without a context: the cube counts as visible although no draw call is made.
    EXPECT_TRUE(renderers[0]->isVisible());
    EXPECT_EQ(app.scene().Service<RenderPipeline>().stats().drawCalls, 0);
}

TEST_F(WindowTest, TheGameHasOneWindow) {
    LogCapture log;
    WindowOptions options;
    options.offscreen = true;
    // SetUp already holds the one window, so a second Open gives null and logs why, and the first
    // stays current.
    EXPECT_EQ(Window::Open(options), nullptr);
    EXPECT_TRUE(log.Contains("already open"));
    EXPECT_EQ(Window::current(), window.get());
}

TEST_F(WindowTest, ResizingChangesTheFrameAndTheScreen) {
    // The next SetUp sets 96 by 128 again, so the small size does not reach other tests.
    window->SetSize(60, 40);
    EXPECT_EQ(window->screenSize(), Vector2(60, 40));
    EXPECT_EQ(Device::screenWidth(), 60);
    BuildRedCube(*scene);
    PixelImage frame = RenderFrame();
    EXPECT_EQ(frame.width, 60);
    EXPECT_EQ(frame.height, 40);
    // (30, 20) is the centre of the new 60 by 40 frame.
    EXPECT_TRUE(Near(frame.at(30, 20), Color32(255, 0, 0, 255)));
}

TEST_F(WindowTest, RumbleWithoutControllersIsRecordedAndReportsNone) {
    const int before = Input::lastRumble().count;
    // The request is recorded even though no controller can play it: the result is false, yet the
    // count goes up by one.
    EXPECT_FALSE(Input::Rumble(0.5f, 1, 0.2f));
    EXPECT_EQ(Input::lastRumble().count, before + 1);
    EXPECT_FLOAT_EQ(Input::lastRumble().highFrequency, 1);
    EXPECT_EQ(window->controllerCount(), 0);
}

} // namespace
