/*
 * Tests for the settings and no-connection windows, run as the game would run them: a window
 * template is loaded under the UI root's window root and its CoOpen() routine is stepped by hand.
 * Open() starts the routine and each Step() plays one whole frame, delivering input first and
 * resuming the routine after the scene's Update. Step() returns false once the routine has ended.
 * The checks then read the user record, the save file in the temporary data folder, the captured
 * log and the window's own objects.
 */
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/canvas/Image.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "tests/ui/UiTestScene.h"
#include "ui/UiManager.h"
#include "ui/UiNoConnectionWindow.h"
#include "ui/UiSettingCreditButton.h"
#include "ui/UiSettingSoundButton.h"
#include "ui/UiSettingVibrationButton.h"
#include "ui/UiSettingWindow.h"

namespace ui_test {
namespace {

/// A window template instantiated under the UI root's window root, its routine stepped once per frame.
class WindowTest : public UiTestScene {
protected:
    UiManager* ui = nullptr;
    // Counts the weak vibrations the windows ask for. The scene owns the object; this is a
    // borrowed pointer.
    RecordingSystem* system = nullptr;
    std::unique_ptr<ManualCoroutine> runner;
    GameObject* window = nullptr;

    void SetUp() override {
        UiTestScene::SetUp();
        ui = Load("Ui/UiRoot")->GetComponent<UiManager>();
        Data::game->ui = ui;
        ui->Initialize();
        system = &InstallKit();
    }
    // The suspended routine is dropped while the game records still exist, since the base
    // TearDown() resets them.
    void TearDown() override {
        runner.reset();
        UiTestScene::TearDown();
    }
    template <class W>
    W* Open(const char* path, float dt = 1.0f / 60) {
        // Loads the window, then starts its routine inside a frame. The routine has taken its
        // first step when this returns, so tests that count frames must include that one.
        window = Load(path, ui->windowRoot);
        W* w = window->GetComponent<W>();
        Frame(dt, {}, [&] { runner = std::make_unique<ManualCoroutine>(w->CoOpen()); });
        return w;
    }
    bool Step(float dt = 1.0f / 60, const std::function<void()>& input = {}) {
        bool running = false;
        Frame(dt, input, [&] { running = runner->MoveNext(); });
        return running;
    }
    // Precondition: the path exists below the window and its object has a T, because both results
    // are dereferenced unchecked.
    template <class T>
    T& Below(const char* path) { return *window->transform().Find(path)->gameObject().GetComponent<T>(); }
    // The base fixture points the data directory at a fresh temporary folder, so this reads what
    // the current test saved.
    std::string SaveFile() const { return data.Read("GitIgnore/SaveData/user_data.txt"); }
};

// ---- settings ----

class SettingWindowTest : public WindowTest {
protected:
    UiSettingSoundButton* sound = nullptr;
    UiSettingVibrationButton* vibration = nullptr;
    UiSettingCreditButton* credit = nullptr;
    UiButton* close = nullptr;

    void OpenSettings() {
        Open<UiSettingWindow>("Ui/UiSettingWindow");
        GameObject& root = window->transform().Find("Root")->gameObject();
        sound = root.GetComponentInChildren<UiSettingSoundButton>(true);
        vibration = root.GetComponentInChildren<UiSettingVibrationButton>(true);
        credit = root.GetComponentInChildren<UiSettingCreditButton>(true);
        close = &Below<UiButton>("Root/CloseButton");
        // Twenty frames at 1/60 s are about 0.33 s, well beyond the 0.2 s animation. Each step
        // must return true, as the window has to stay open until it is closed.
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(Step());  // past the pop-in
    }
    /// One frame in which `button` is clicked.
    bool Click(UiButton* button) {
        // Goes through the pointer: Tap() presses and releases at the button's centre, so layout
        // and event delivery are tested too. Tests that set justClicked bypass both.
        return Step(1.0f / 60, [&] { Tap(button->transform()); });
    }
    float creditHeight() const { return dynamic_cast<RectTransform&>(credit->transform()).rect().height; }
};

TEST_F(SettingWindowTest, PopsInOnRealTimeWhileTheGameIsFrozenAndIgnoresClicksUntilThen) {
    // With the time scale at 0 scaled time stands still, so the animation can finish only if it
    // runs on real time.
    Time::timeScale = 0;
    Open<UiSettingWindow>("Ui/UiSettingWindow");
    Transform& root = *window->transform().Find("Root");
    auto* soundButton = root.gameObject().GetComponentInChildren<UiSettingSoundButton>(true);
    float peak = 0;
    // 0.2 s of real time: the first step and eleven more frames.
    for (int i = 0; i < 11; ++i) {
        // The click is raised again in each frame. A single poll during the animation would switch
        // the sound off and fail the check on Data::user->sound.
        ASSERT_TRUE(Step(1.0f / 60, [&] { soundButton->justClicked = true; }));
        peak = std::max(peak, root.localScale().x);
    }
    EXPECT_GT(peak, 1.05f);  // the pop overshoots
    EXPECT_FLOAT_EQ(root.localScale().x, 1);
    EXPECT_TRUE(Data::user->sound);  // no click was polled during the pop-in
    EXPECT_EQ(Time::timeScale, 0);   // the window leaves the time scale to its opener
}

TEST_F(SettingWindowTest, EachToggleIsShownAndSavedAtOnce) {
    OpenSettings();
    Text& soundText = Below<Text>("Root/List/SoundButton/Text");
    Image& soundIcon = Below<Image>("Root/List/SoundButton/Icon");
    EXPECT_EQ(soundText.text, "声音：开启");
    EXPECT_EQ(soundIcon.sprite, sound->_onSprite);
    EXPECT_EQ(vibration->_text->text, "振动：开启");

    ASSERT_TRUE(Click(sound));
    EXPECT_FALSE(Data::user->sound);
    // Read straight after the frame of the click, so the save cannot be put off until the window
    // closes.
    EXPECT_NE(SaveFile().find("\"sound\":false"), std::string::npos);
    EXPECT_EQ(soundText.text, "声音：关闭");
    EXPECT_EQ(soundIcon.sprite, sound->_offSprite);
    // Rules out a false pass above, where a missing off sprite would equal an icon without a
    // sprite.
    ASSERT_NE(sound->_offSprite, nullptr);

    // Off does not vibrate; on gives one weak pulse.
    ASSERT_TRUE(Click(vibration));
    EXPECT_FALSE(Data::user->vibration);
    EXPECT_NE(SaveFile().find("\"vibration\":false"), std::string::npos);
    EXPECT_EQ(vibration->_text->text, "振动：关闭");
    EXPECT_EQ(vibration->_iconImage->sprite, vibration->_offSprite);
    EXPECT_EQ(system->weakVibrations, 0);
    // The second click turns vibration back on. The count goes from 0 to 1, so the pulse belongs
    // to switching on and not to each click.
    ASSERT_TRUE(Click(vibration));
    EXPECT_TRUE(Data::user->vibration);
    EXPECT_EQ(vibration->_text->text, "振动：开启");
    EXPECT_EQ(system->weakVibrations, 1);
}

TEST_F(SettingWindowTest, CloseAndSoundInOneFrameStillSaveTheSoundThenTheWindowGoes) {
    OpenSettings();
    // The flags are set directly because one pointer cannot tap two buttons in a frame. The step
    // still returns true: closing is finished on the next one.
    ASSERT_TRUE(Step(1.0f / 60, [&] {
        close->justClicked = true;
        sound->justClicked = true;
    }));
    EXPECT_FALSE(Data::user->sound);
    EXPECT_NE(SaveFile().find("\"sound\":false"), std::string::npos);
    // Taken before the closing step, so that it can report the destruction that Frame() carries
    // out when it flushes.
    Ref<GameObject> gone = window;
    EXPECT_FALSE(Step());
    EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(ui->windowRoot->childCount(), 0);
}

TEST_F(SettingWindowTest, ASaveThatFailsIsLoggedAndTheWindowGoesOn) {
    OpenSettings();
    // A folder where the save file belongs: the write cannot replace it.
    std::filesystem::create_directories(data.path() / "GitIgnore/SaveData/user_data.txt/blocked");
    // The failed write must not undo the toggle: the record and the label both change, the failure
    // shows up in the log, and the window can still be closed afterwards.
    ASSERT_TRUE(Click(sound));
    EXPECT_FALSE(Data::user->sound);
    EXPECT_EQ(Below<Text>("Root/List/SoundButton/Text").text, "声音：关闭");
    EXPECT_TRUE(log.Contains("[UiSettingWindow.CoOpen]"));
    ASSERT_TRUE(Step(1.0f / 60, [&] { close->justClicked = true; }));
    EXPECT_FALSE(Step());
}

TEST_F(SettingWindowTest, CreditsExpandAndAnyToggleCollapsesThemInTheSameFrame) {
    OpenSettings();
    auto& list = Below<RectTransform>("Root/List");
    Transform& creditRoot = *credit->transform().Find("CreditRoot");
    EXPECT_NEAR(creditHeight(), 100, 0.01f);
    EXPECT_FALSE(creditRoot.gameObject().activeSelf());
    // The rectangle's height comes from the layout, so it must be run once before the collapsed
    // height is taken as the baseline.
    Layout();
    float listHeight = list.rect().height;

    ASSERT_TRUE(Click(credit));
    EXPECT_NEAR(creditHeight(), 300, 0.01f);
    EXPECT_NEAR(dynamic_cast<RectTransform&>(credit->transform()).rect().width, 800, 0.01f);
    EXPECT_TRUE(creditRoot.gameObject().activeSelf());
    EXPECT_FALSE(credit->transform().Find("ButtonRoot")->gameObject().activeSelf());
    EXPECT_NEAR(list.rect().height, listHeight + 200, 0.01f);  // laid out before the frame ends

    for (UiButton* toggle : {static_cast<UiButton*>(sound), static_cast<UiButton*>(vibration)}) {
        // On the first pass the credits are still open from the click above, and this click must
        // leave them open. On the second pass the sound toggle has collapsed them, so it opens
        // them again.
        ASSERT_TRUE(Click(credit));
        ASSERT_NEAR(creditHeight(), 300, 0.01f);
        ASSERT_TRUE(Click(toggle));
        EXPECT_NEAR(creditHeight(), 100, 0.01f);
        EXPECT_FALSE(creditRoot.gameObject().activeSelf());
        // The last explicit layout ran in Tap(), before the click took effect. The restored height
        // must therefore come from a layout made within the clicked frame.
        EXPECT_NEAR(list.rect().height, listHeight, 0.01f);
    }
}

// ---- no connection ----

using Reach = Device::NetworkReachability;
using NoConnectionWindowTest = WindowTest;

TEST_F(NoConnectionWindowTest, AnErrorIsExactlyAnUnreachableInternet) {
    for (auto [reach, error] : {std::pair{Reach::NotReachable, true}, std::pair{Reach::ReachableViaCarrierDataNetwork, false},
                                std::pair{Reach::ReachableViaLocalAreaNetwork, false}}) {
        // The forced value overrides the device's real state; the base TearDown() lifts it again.
        // HasError() is static, so no window is needed here.
        Device::ForceReachability(reach);
        EXPECT_EQ(UiNoConnectionWindow::HasError(), error) << int(reach);
    }
}

TEST_F(NoConnectionWindowTest, PulsesWhileOfflineAndEndsOnceTheInternetIsBack) {
    Device::ForceReachability(Reach::NotReachable);
    Open<UiNoConnectionWindow>("Ui/UiNoConnectionWindow", 0.05f);
    Transform& root = *window->transform().Find("Root");
    // 0.05 s frames: each pulse is a 0.2 s pop and a 1 s rest.
    int pops = 0;
    float previous = root.localScale().x;
    // 100 frames of 0.05 s make 5 s. With about 1.2 s for a pulse and its rest that is roughly
    // four pops, and the bounds of 3 to 5 allow for frame granularity.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(Step(0.05f));
        float now = root.localScale().x;
        if (now < previous - 0.1f) ++pops;  // a new pop starts smaller than the last one ended
        previous = now;
    }
    EXPECT_GE(pops, 3);
    EXPECT_LE(pops, 5);

    Device::ForceReachability(Reach::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(Step(0.05f));   // this frame sees the connection and closes the window
    EXPECT_FALSE(Step(0.05f));  // and the routine ends on the next step
    EXPECT_NE(window, nullptr); // the caller destroys it
}

} // namespace
} // namespace ui_test
