/*
 * Runs a Level frame by frame from set-up to its end and checks the clear countdown, the priority
 * of the end flags, the retry and settings buttons, and vibration. A test builds a level with a
 * given number of ragdolls, starts it, advances it with Frame and may let RunToEnd finish it,
 * which returns the number of frames that took. Starting already performs the first update. Flags
 * and button clicks set between frames are picked up by the following step, while progress shows
 * in Data::user and in the saved user data. Gravity, fixed time step and time scale are global,
 * and the level writes to them.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/flow/FlowTestScene.h"
#include "ui/UiSettingWindow.h"

using engine::Time;
using flow_test::FlowTestScene;
using flow_test::ProbeEvent;

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class LevelTest : public FlowTestScene {};

} // namespace

TEST_F(LevelTest, SetUpFindsThePartsStartsTheGimmicksAndAppliesThePhysics) {
    Level* level = BuildLevel(2);
    // Must be set before the start, because set-up copies both values into the global physics and
    // time settings.
    level->gravity = {0, -20, 0};
    level->fixedDeltaTime = 0.01f;
    ProbeEvent* first = AddProbe(level);
    ProbeEvent* hidden = AddProbe(level);
    // Deactivated between the two others, so the later checks show that it is left out and that
    // the rest keep their order.
    hidden->gameObject().SetActive(false);
    ProbeEvent* second = AddProbe(level);
    level->gameObject().AddComponent<PlayerHandTarget>();
    engine::GameObject& body = scene.CreateGameObject("Body", level->transform().Find("Player"));
    // Moved off the origin so that the bounds check below can tell a box fixed in the world from
    // one that follows the body.
    body.transform().SetPosition({3, 0, 0});
    auto* skin = body.AddComponent<engine::SkinnedMeshRenderer>();

    StartLevel(level);

    ASSERT_TRUE(level->player);
    EXPECT_EQ(level->player->ragdolls.size(), 2u);
    EXPECT_TRUE(level->camera);
    ASSERT_TRUE(level->ui);
    EXPECT_EQ(level->ui->transform().parent(), ui->levelUiRoot.get());
    EXPECT_EQ(level->targets.size(), 1u);
    ASSERT_EQ(level->levelEvents.size(), 2u) << "gimmicks on inactive objects are not collected";
    EXPECT_EQ(level->levelEvents[0].get(), first);
    EXPECT_EQ(level->levelEvents[1].get(), second);
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(hidden->starts, 0);
    // The first frame step runs in the frame of the set-up.
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(engine::Physics::gravity, (engine::Vector3{0, -20, 0}));
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.01f);
    EXPECT_FALSE(skin->allowOcclusionWhenDynamic);
    EXPECT_EQ(skin->bounds().center, (engine::Vector3{0, 0, 0})) << "a fixed box at the world origin";
    EXPECT_EQ(skin->bounds().size(), (engine::Vector3{5000, 5000, 5000}));

    // The next level brings its own settings.
    Level* next = BuildLevel(0, "Next");
    // Nothing is set on this level, so the values checked next are the ones it comes with, and
    // they must displace those of the first level.
    StartLevel(next);
    EXPECT_EQ(engine::Physics::gravity, (engine::Vector3{0, -9.81f, 0}));
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
}

TEST_F(LevelTest, WithoutRagdollsTheLevelClearsAboutFiveSecondsAfterItStarts) {
    Level* level = BuildLevel(0);
    StartLevel(level, 0.1f);
    ASSERT_TRUE(level->coClear) << "an empty ragdoll list counts as all killed";

    int frames = 0;
    // The cap of 100 frames keeps a level that never clears from hanging the test.
    while (!level->clearLevel && frames < 100) {
        Frame(0.1f);
        ++frames;
    }
    // The countdown is stepped twice in its first frame, so it runs out one frame early.
    EXPECT_NEAR((frames + 1) * 0.1f, 5.0f, 0.15f);
    // Reaching the clear only raises the flag; the level routine is still alive and handles it in
    // its next step.
    EXPECT_TRUE(running);

    // With no next-level window the clear screen is over within the frame that starts it.
    EXPECT_EQ(RunToEnd(), 1);
    EXPECT_EQ(Data::user->level, 2);
    EXPECT_EQ(UserData::Load().level, 2) << "the clear is saved";
    EXPECT_TRUE(level->clearLevel);
}

TEST_F(LevelTest, TheCountdownRunsOutEvenWhenARagdollIsRevived) {
    Level* level = BuildLevel(1);
    StartLevel(level);
    ActiveRagdoll* ragdoll = level->player->ragdolls[0];
    for (int i = 0; i < 10; ++i) Frame();
    // With one living ragdoll the countdown is not even created, however many frames pass.
    EXPECT_FALSE(level->coClear) << "a living ragdoll holds the countdown back";

    ragdoll->killed = true;
    Frame();
    ASSERT_TRUE(level->coClear);
    for (int i = 0; i < 10; ++i) Frame();
    // The kill is undone while the countdown is already under way. Ragdolls are checked to start
    // the countdown, not to keep it going.
    ragdoll->killed = false;  // a medkit revive

    int frames = 0;
    while (!level->clearLevel && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(level->clearLevel);
    // Ten frames of the countdown are spent before the revive and are not counted here. At 0.1 s a
    // frame, about 49 frames less 10 leaves about 39; a countdown that started over would need
    // more than 45.
    EXPECT_LT(frames, 45);
}

TEST_F(LevelTest, WhenFlagsMeetTheClearWinsThenTheFailThenTheRetry) {
    struct Case {
        const char* name;
        bool clear, fail, retry;
        // Only a handled clear raises the level from 1 to 2; a fail or a retry leaves it at 1.
        int expectedLevel;
        int minFrames, maxFrames;  // until the level routine has ended
    };
    // The end screens' runners take their first step twice in their first frame; with no
    // next-level window the clear screen is over within that frame, the fail screen after 3 s.
    const Case cases[] = {
        {"clear+fail+retry", true, true, true, 2, 1, 1},
        {"fail+retry", false, true, true, 1, 28, 31},
        {"retry", false, false, true, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset and saved for each case, since the clear case leaves level 2 behind in memory and
        // in the saved data.
        Data::user->level = 1;
        Data::user->Save();
        Level* level = BuildLevel(1, c.name);
        StartLevel(level);
        // The flags are raised together after the start, so the next step finds them all at once.
        // For fail with retry the frame count is the proof: a retry alone ends in 1 frame, the
        // fail screen takes about 30.
        level->clearLevel = c.clear;
        level->failLevel = c.fail;
        level->retryLevel = c.retry;
        int frames = RunToEnd(0.1f);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_EQ(Data::user->level, c.expectedLevel);
        EXPECT_EQ(UserData::Load().level, c.expectedLevel);
    }
}

TEST_F(LevelTest, RetryClickedInTheFrameOfAClearLosesToTheClear) {
    Level* level = BuildLevel(1);
    ProbeEvent* probe = AddProbe(level);
    StartLevel(level);
    // The start runs update 1 and the first Frame update 2, so update 3 falls in the frame that
    // also receives the click below.
    probe->onUpdate = [level](int update) {
        if (update == 3) level->clearLevel = true;
    };
    Frame();
    levelUi()->retryButton->justClicked = true;  // delivered before this frame's step
    Frame();
    EXPECT_TRUE(level->retryLevel) << "the click raises the retry flag in its own frame";
    EXPECT_TRUE(level->clearLevel);

    RunToEnd();
    EXPECT_EQ(Data::user->level, 2) << "the clear was handled, not the retry";
    EXPECT_TRUE(level->clearLevel);
}

TEST_F(LevelTest, TheRetryButtonEndsTheLevelAtTheNextStepWithoutProgress) {
    Level* level = BuildLevel(1);
    StartLevel(level);
    Frame();
    levelUi()->retryButton->justClicked = true;
    Frame();
    // The click frame only raises the retry flag; the routine reads it at the next step and ends
    // there.
    EXPECT_TRUE(running);
    Frame();
    EXPECT_FALSE(running);
    EXPECT_EQ(Data::user->level, 1);
    EXPECT_FALSE(level->clearLevel);
}

TEST_F(LevelTest, TheSettingsWindowFreezesTimeAndTheLevelUntilItCloses) {
    Level* level = BuildLevel(0);
    ProbeEvent* probe = AddProbe(level);
    StartLevel(level);
    Frame();
    // One update from the start and one from the frame above.
    ASSERT_EQ(probe->updates, 2);

    // With no ragdolls the clear countdown is running by now, so the window has to hold that back
    // as well as the probe.
    levelUi()->settingButton->justClicked = true;
    Frame();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(probe->updates, 2) << "the frame that opens the window skips the level's work";
    ASSERT_EQ(ui->windowRoot->childCount(), 1);
    auto* window = ui->windowRoot->GetChild(0)->gameObject().GetComponent<UiSettingWindow>();
    ASSERT_NE(window, nullptr);

    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(probe->updates, 2);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(level->clearLevel) << "the clear countdown stands still at time scale 0";

    // The button is found by its path inside the window, so renaming Root or CloseButton breaks
    // this lookup.
    auto* close = window->transform().Find("Root/CloseButton")->gameObject().GetComponent<UiButton>();
    close->justClicked = true;
    // Stops at the frame in which time runs again, so the checks below describe exactly that
    // frame; five frames is the limit.
    for (int i = 0; i < 5 && Time::timeScale == 0; ++i) Frame();
    EXPECT_EQ(Time::timeScale, 1.0f);
    // From 2 to 3 means a single update, made in the closing frame itself and not one frame later.
    EXPECT_EQ(probe->updates, 3) << "the level's work resumes in the frame the window closes";
    EXPECT_EQ(ui->windowRoot->childCount(), 0) << "the window destroys itself";
    EXPECT_TRUE(running);
}

TEST_F(LevelTest, ALevelWithoutPlayerOrCameraLogsTheLookupsAndStillEnds) {
    // A bare Level with no child objects: both lookups fail and are logged, yet the level must
    // still reach its clear, which raises the user level to 2.
    engine::GameObject& root = scene.CreateGameObject("Broken");
    Level* level = root.AddComponent<Level>();
    StartLevel(level);
    EXPECT_TRUE(log.Contains("[component.Find<Player>(Player)]"));
    EXPECT_TRUE(log.Contains("[component.Find<LevelCamera>(LevelCamera)]"));
    EXPECT_GT(RunToEnd(), 0);
    EXPECT_EQ(Data::user->level, 2);
}

TEST_F(LevelTest, VibrateFollowsThePlayersSwitch) {
    Level* level = BuildLevel(0);
    StartLevel(level);
    // The rumble count may be above zero from earlier use, so the test compares against it instead
    // of expecting fixed numbers.
    const int before = engine::Input::lastRumble().count;
    Data::user->vibration = false;
    level->Vibrate();
    EXPECT_EQ(engine::Input::lastRumble().count, before);
    Data::user->vibration = true;
    // Set for the log check at the end; the rumble itself depends on the vibration switch.
    Data::game->editorRun = true;
    level->Vibrate();
    EXPECT_EQ(engine::Input::lastRumble().count, before + 1);
    EXPECT_TRUE(log.Contains("[Level.Vibrate]"));
}
