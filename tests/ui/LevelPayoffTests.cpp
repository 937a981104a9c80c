/*
 * Drives the level payoff frame by frame and checks the slow motion it puts on the game after a
 * kill and the curtain that hides the change to a new level. The payoff reaches the level through
 * Data::level, so the tests set the ragdoll's killed flag and the level's coClear by hand instead
 * of playing. Data::level and Time::timeScale outlive a test, so TearDown puts both back.
 */
#include <gtest/gtest.h>

#include "engine/canvas/CanvasGroup.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/Player.h"
#include "ui/LevelPayoff.h"
#include "ui/UiPraise.h"
#include "ui/UiTestScene.h"

namespace ui_test {
namespace {

/// The payoff on the canvas beside a level built in code with one ragdoll.
class LevelPayoffTest : public UiTestScene {
protected:
    Level* level = nullptr;
    ActiveRagdoll* ragdoll = nullptr;
    LevelPayoff* payoff = nullptr;

    void SetUp() override {
        UiTestScene::SetUp();
        GameObject& root = scene.CreateGameObject("Level");
        level = root.AddComponent<Level>();
        level->player = scene.CreateGameObject("Player", &root.transform()).AddComponent<Player>();
        ragdoll = scene.CreateGameObject("Ragdoll", &level->player->transform()).AddComponent<ActiveRagdoll>();
        level->player->ragdolls.emplace_back(ragdoll);
        Data::level = level;
        GameObject& ui = scene.CreateGameObject("Payoff", &canvasTransform());
        ui.AddComponent<RectTransform>();
        payoff = ui.AddComponent<LevelPayoff>();
        payoff->confetti.clear();
        payoff->curtain = scene.CreateGameObject("Curtain", &ui.transform()).AddComponent<CanvasGroup>();
        // One frame lets the components start with this level in place before a test changes
        // anything.
        Frame();
    }
    void TearDown() override {
        // The level lives in the scene, so the global pointer is dropped before the base class
        // tears down.
        Data::level = nullptr;
        Time::timeScale = 1;
        UiTestScene::TearDown();
    }
    /// What the level does when the last ragdoll is down: its countdown starts.
    void Kill() {
        ragdoll->killed = true;
        // The lambda must capture nothing: it is gone once this statement ends, while the
        // coroutine lives on.
        level->coClear = std::make_unique<ManualCoroutine>([]() -> Routine { co_yield 5.0f; }());
    }
};

TEST_F(LevelPayoffTest, TheSlowMotionHoldsThenEasesBackToFullSpeed) {
    // Halfway through the ease the scale is midway between hitStopScale and 1; past both durations
    // it stays at 1.
    struct Case { float seconds, scale; } cases[] = {
        {0, payoff->hitStopScale}, {payoff->hitStopDuration * 0.9f, payoff->hitStopScale},
        {payoff->hitStopDuration + payoff->slowMotionDuration * 0.5f, (payoff->hitStopScale + 1) / 2},
        {payoff->hitStopDuration + payoff->slowMotionDuration, 1}, {10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_NEAR(payoff->SlowMotionScale(c.seconds), c.scale, 1e-4f);
    }
}

TEST_F(LevelPayoffTest, AKillSlowsTheGameAndGivesItBackAtFullSpeed) {
    Kill();
    Frame();
    EXPECT_FLOAT_EQ(Time::timeScale, payoff->hitStopScale);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
}

TEST_F(LevelPayoffTest, ATimeScaleSetByAnotherTakesOverTheSlowMotion) {
    Kill();
    Frame();
    // The payoff set the scale in the frame before. Finding a value it did not write, it must let
    // go, so the 0 has to last all sixty frames.
    Time::timeScale = 0;  // the settings window opens
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(Time::timeScale, 0) << "the payoff must not unfreeze a paused game";
}

TEST_F(LevelPayoffTest, ALevelWithoutRagdollsHasNoHitStopAndANewLevelOpensTheCurtain) {
    level->player->ragdolls.clear();
    level->coClear = std::make_unique<ManualCoroutine>([]() -> Routine { co_yield 5.0f; }());
    Frame();
    EXPECT_EQ(Time::timeScale, 1);

    GameObject& next = scene.CreateGameObject("Next");
    // A different level in Data::level is what the payoff reacts to, so no level needs to be
    // loaded.
    Data::level = next.AddComponent<Level>();
    Frame();
    EXPECT_GT(payoff->curtain->alpha, 0.9f) << "the next level starts behind the curtain";
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(payoff->curtain->alpha, 0) << "and it opens";
}

} // namespace
} // namespace ui_test
