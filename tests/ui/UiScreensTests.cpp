#include <memory>

#include "engine/canvas/CanvasGroup.h"
#include "tests/ui/UiTestScene.h"
#include "ui/UiButton.h"
#include "ui/UiManager.h"
#include "ui/UiNextLevelWindow.h"

namespace ui_test {
namespace {

using Tovik::HyperCasual::AdService;
using Group = AbTest::NextLevelUiTest;

/// The clear and fail screens of the UI root, with a service kit whose ad requests can be read.
class ResultScreenTest : public UiTestScene {
protected:
    UiManager* ui = nullptr;
    AdService* ads = nullptr;
    std::unique_ptr<ManualCoroutine> runner;
    int retries = 0;
    float elapsed = 0;  ///< scaled seconds since the routine started

    void SetUp() override {
        UiTestScene::SetUp();
        ui = Load("Ui/UiRoot")->GetComponent<UiManager>();
        Data::game->ui = ui;
        ui->Initialize();
        ads = InstallKit().adService;
    }
    void TearDown() override {
        runner.reset();
        UiTestScene::TearDown();
    }

    /// Starts `routine` inside a frame, as the level routine would.
    void Start(engine::Routine routine, float dt = 1.0f / 60) {
        Frame(dt, {}, [&] { runner = std::make_unique<ManualCoroutine>(std::move(routine)); });
        elapsed = 0;
    }
    void StartClear(Group group, float dt = 1.0f / 60) {
        Data::user->nextLevelUiTest = group;
        Start(ui->CoClearLevel([this] { ++retries; }), dt);
    }
    /// One frame that steps the routine; false once it has ended.
    bool Step(float dt = 1.0f / 60, const std::function<void()>& input = {}) {
        bool running = false;
        Frame(dt, input, [&] { running = runner->MoveNext(); });
        elapsed += Time::deltaTime;
        return running;
    }
    UiNextLevelWindow* window() const {
        Transform* root = ui->windowRoot;
        return root->childCount() ? root->GetChild(0)->gameObject().GetComponent<UiNextLevelWindow>() : nullptr;
    }
    Transform& Child(const char* path) const { return *window()->transform().Find(path); }
    bool clearShown() const { return ui->clearLevel->_root->activeSelf(); }
};

TEST_F(ResultScreenTest, WithoutAWindowTheClearScreenShowsForOneFrame) {
    StartClear(Group::None);
    EXPECT_TRUE(clearShown());
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(Step());
    EXPECT_FALSE(clearShown());
    EXPECT_FALSE(ads->mrecShowRequested || ads->bannerDisableRequested || ads->bannerEnableRequested);
    EXPECT_EQ(retries, 0);
}

TEST_F(ResultScreenTest, TheFailScreenLastsThreeSecondsOfScaledTime) {
    Time::timeScale = 0.5f;
    Start(ui->CoFailLevel(), 0.25f);
    EXPECT_TRUE(ui->failLevel->_root->activeSelf());
    while (Step(0.25f)) ASSERT_TRUE(ui->failLevel->_root->activeSelf());
    EXPECT_FALSE(ui->failLevel->_root->activeSelf());
    // 0.125 s of scaled time per frame: 3 s to within a frame.
    EXPECT_GT(elapsed, 3.0f - 0.125f);
    EXPECT_LE(elapsed, 3.0f + 0.125f);
}

TEST_F(ResultScreenTest, TheWindowIgnoresClicksUntilItsShowAnimationHasEnded) {
    struct Case {
        Group group;
        const char* buttons;
        float readyAfter;  ///< seconds of steady frames before the buttons are polled
    };
    // Full window: 0.2 shield + 0.25 logo + 0.35 delay + 0.18 + 0.2 + 0.18 buttons; simple: 0.2 fade.
    const Case cases[] = {{Group::MRec, "Root", 1.36f}, {Group::MRecSimple, "SimpleUiRoot", 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.group));
        retries = 0;
        StartClear(c.group);
        ASSERT_NE(window(), nullptr);
        float open = 0;
        Ref<UiButton> next = Child((std::string(c.buttons) + "/NextButton").c_str()).gameObject().GetComponent<UiButton>();
        Ref<UiButton> retry = Child((std::string(c.buttons) + "/RetryButton").c_str()).gameObject().GetComponent<UiButton>();
        // A click raised on both buttons in every frame: only the first one polled counts.
        bool running = true;
        while (running) {
            running = Step(1.0f / 60, [&] {
                if (next) next->justClicked = true;
                if (retry) retry->justClicked = true;
            });
            if (running) open += 1.0f / 60;
            ASSERT_LT(open, 3.0f);
        }
        EXPECT_GE(open, c.readyAfter - 2.0f / 60);  // a nested wait counts the frame it starts in
        EXPECT_LE(open, c.readyAfter + 12.0f / 60);  // a frame or two of granularity per stage
        EXPECT_EQ(retries, 1);                       // both at once: Retry wins
        EXPECT_FALSE(clearShown());
        Frame();
        EXPECT_EQ(next, nullptr);  // the window destroyed itself
    }
}

TEST_F(ResultScreenTest, NextAndRetryCloseTheWindowAndSwapTheMRecBackForTheBanner) {
    for (bool pressRetry : {false, true}) {
        SCOPED_TRACE(pressRetry ? "Retry" : "Next");
        retries = 0;
        ads->mrecShowRequested = ads->mrecHideRequested = ads->bannerDisableRequested = ads->bannerEnableRequested = false;
        StartClear(Group::MRec);
        // Opening: the MRec is asked for in the same step that takes the banner down.
        EXPECT_TRUE(ads->mrecShowRequested);
        EXPECT_TRUE(ads->bannerDisableRequested);
        EXPECT_FALSE(ads->bannerEnableRequested);
        for (int i = 0; i < 120; ++i) ASSERT_TRUE(Step());  // 2 s: the animation is over

        Transform& button = Child(pressRetry ? "Root/RetryButton" : "Root/NextButton");
        EXPECT_NEAR(button.localScale().x, 1, 1e-5f);
        ASSERT_TRUE(Step(1.0f / 60, [&] { Tap(button); }));
        EXPECT_FALSE(ads->mrecHideRequested);  // closing waits for the next step
        EXPECT_EQ(retries, pressRetry ? 1 : 0);
        EXPECT_FALSE(Step());
        EXPECT_TRUE(ads->mrecHideRequested);
        EXPECT_FALSE(ads->mrecShowRequested);
        EXPECT_TRUE(ads->bannerEnableRequested);
        EXPECT_EQ(window(), nullptr);
        EXPECT_EQ(retries, pressRetry ? 1 : 0);
    }
}

TEST_F(ResultScreenTest, TheLogoSlidesInFromHalfAScreenToTheRightAfterTheShieldFades) {
    StartClear(Group::MRec);
    Transform& logo = Child("Root/Logo");
    auto* shield = Child("Shield").gameObject().GetComponent<CanvasGroup>();
    // The template's place of the logo: 560 units above the middle of the window.
    float restX = window()->transform().position().x;
    float restY = window()->transform().position().y + 560;
    float startX = restX + 540;
    EXPECT_NEAR(logo.position().y, restY, 0.01f);
    EXPECT_LT(shield->alpha, 0.01f);
    float firstStep = logo.position().x;
    EXPECT_LT(firstStep, startX);  // its first small step is made at once
    EXPECT_GT(firstStep, startX - 20);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_NEAR(shield->alpha, 1, 1e-5f);
    EXPECT_EQ(logo.position().x, firstStep);  // and it holds while the shield fades in
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_NEAR(logo.position().x, restX, 0.01f);
    EXPECT_NEAR(logo.position().y, restY, 0.01f);
    EXPECT_NEAR(Child("Root/NextButton").localScale().x, 0, 1e-6f);
}

using UiCurveTest = UiTestScene;

TEST_F(UiCurveTest, TheLogoCurvesEaseInOutAcrossAndHoldStillUpAndDown) {
    UiNextLevelWindow& defaults = *scene.CreateGameObject("Window").AddComponent<UiNextLevelWindow>();
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(defaults._logoMoveXCurve.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6f);
        EXPECT_EQ(defaults._logoMoveYCurve.Evaluate(t), 0);
    }
    // Outside its keys a curve holds the end values; between keys the slopes shape it.
    UiCurve rise{{{0, 0, 0, 2}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}}};
    EXPECT_EQ(rise.Evaluate(-1), 0);
    EXPECT_EQ(rise.Evaluate(2), 1);
    EXPECT_NEAR(rise.Evaluate(0.25f), 0.125f * 0.5f * 2 + 0.5f, 1e-6f);  // h10·span·slope + h01, at the middle
    EXPECT_EQ(rise.Evaluate(0.75f), 1);
}

} // namespace
} // namespace ui_test
