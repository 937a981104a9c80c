/*
 * Puts a headless Application into the background and back, then checks what components, audio,
 * the preference store, the frame clock and the pointer show. The fixture builds the app around a
 * HeadlessHost; the tests call OnAppLifecycle on that host and then RunFrame, so the effects are
 * read one frame at a time. Input, AudioDevice and Device hold static state that outlives the app,
 * which is why TearDown puts it back by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class PauseListener final : public Component {
public:
    std::vector<bool> heard;
    // Starts true so that a pause that never arrives fails the test; only a callback that finds
    // button 0 already up makes it false.
    bool mouseHeldWhenPaused = true;
    void OnApplicationPause(bool paused) override {
        heard.push_back(paused);
        if (paused) mouseHeldWhenPaused = Input::GetMouseButton(0);
    }
};

/// A headless run paced by the wall clock (no fixed frame time), so time away would show.
class LifecycleTest : public testing::Test {
protected:
    testing_support::TempDir data;
    std::unique_ptr<Application> app;
    HeadlessHost* host = nullptr;

    void SetUp() override {
        AppOptions o;
        o.headless = true;
        o.offline = true;
        o.dataDir = data.path();
        auto owned = std::make_unique<HeadlessHost>();
        // A borrowed pointer, taken before ownership moves into the Application. It must not be
        // used once TearDown has reset app.
        host = owned.get();
        app = std::make_unique<Application>(o, std::move(owned));
        Scene::SetActive(&app->scene());
    }
    void TearDown() override {
        // The app goes first, so that nothing it does while shutting down can disturb the static
        // state restored below.
        app.reset();
        Input::Reset();
        AudioDevice::SetPaused(false);
        Device::SetDataDirectory({});
        Device::SetOffline(false);
    }
};

TEST_F(LifecycleTest, BackgroundAndForegroundReachComponentsOnceEachAndTheStoreIsSaved) {
    auto* listener = app->scene().CreateGameObject("Listener").AddComponent<PauseListener>();
    auto* inactive = app->scene().CreateGameObject("Asleep").AddComponent<PauseListener>();
    inactive->gameObject().SetActive(false);
    app->RunFrame();
    PlayerPrefs::SetInt("probe", 7);

    host->OnAppLifecycle(true);
    host->OnAppLifecycle(true);  // a minimise after the background event is the same pause
    EXPECT_TRUE(app->paused());
    EXPECT_TRUE(AudioDevice::paused());
    EXPECT_TRUE(std::filesystem::exists(Device::configPath())) << "the preference store is written on pause";
    // Rereading the store is what ties the 7 below to the file written on pause rather than to the
    // SetInt call above.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("probe"), 7);

    host->OnAppLifecycle(false);
    EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
    EXPECT_TRUE(inactive->heard.empty()) << "inactive objects get no callbacks";
    EXPECT_FALSE(AudioDevice::paused());
}

TEST_F(LifecycleTest, TheFirstFrameAfterAResumeOwesNoTimeAndNoHeldPointer) {
    auto* listener = app->scene().CreateGameObject("Listener").AddComponent<PauseListener>();
    app->RunFrame();
    Input::SetMouseButton(0, true);  // a finger was down when the call came in
    app->RunFrame();
    ASSERT_TRUE(Input::GetMouseButton(0));

    host->OnAppLifecycle(true);
    EXPECT_FALSE(listener->mouseHeldWhenPaused) << "components hear the pause with the pointer already let go";
    // 400 ms is eight times the 0.05 s limit below, so time away that leaked into the delta would
    // fail by a wide margin.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    host->OnAppLifecycle(false);
    app->RunFrame();

    EXPECT_LT(Time::unscaledDeltaTime, 0.05f) << "the time away is not game time";
    EXPECT_LE(app->lastFixedSteps(), 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonCanceled(0)) << "the lift reads as a cancel, not a click";
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // One more frame shows that the cancelled lift does not turn up late as an ordinary button-up.
    app->RunFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "no flag stays stuck past the frame";
}

} // namespace
