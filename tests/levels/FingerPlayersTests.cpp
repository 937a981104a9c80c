#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "game/flow/GameData.h"
#include "game/flow/Level.h"
#include "game/flow/UserData.h"
#include "game/player/AutoPlayer.h"
#include "game/player/PlayerHandTarget.h"
#include "game/player/SolutionPlayer.h"
#include "levels/LevelRun.h"

namespace {

// A ragdoll on the ground beside a loose weight, and `extra` objects; nothing in it is deadly.
std::string LevelWith(const std::string& name, const std::string& extra) {
    // `extra` is pasted right after the closing brace of Weight, inside the children array, so a
    // non-empty value must begin with a comma and hold whole objects; an empty one leaves the
    // array valid as it is.
    return R"({ "name": ")" + name + R"(", "components": [{ "type": "Level" }], "children": [
      { "name": "LevelCamera", "template": "Levels/Parts/LevelCamera" },
      { "name": "Player", "components": [{ "type": "Player" }], "children": [
          { "name": "PlayerHand", "components": [{ "type": "PlayerHand" }] },
          { "name": "Ragdoll", "template": "Player/Ragdoll", "position": [-1, 0, 0] } ] },
      { "name": "Ground", "position": [0, -0.5, 0], "scale": [14, 1, 6], "components": [{ "type": "BoxCollider" }] },
      { "name": "Weight", "position": [1, 0.5, 0], "components": [
          { "type": "BoxCollider" }, { "type": "Rigidbody", "mass": 5 }, { "type": "PlayerHandTarget" }] })" +
           extra + "] }";
}

/// A level written by the test.
class FingerPlayerTest : public testing_support::LevelRun {
protected:
    // The level text must be on disk before Start, and RunToLevel needs the application that Start
    // creates, so the && also keeps it from running when Start fails. A true result means
    // Data::level may be dereferenced.
    bool StartWith(const std::string& levelText) {
        assets.Write("Levels/Level_Scratch.json", levelText);
        return Start("Levels/Level_Scratch") && RunToLevel();
    }
};

} // namespace

// The level has a ragdoll and a weight but nothing to aim them at. The condition never holds, so
// all 240 frames (4 s) run and a message repeated later would be counted.
TEST_F(FingerPlayerTest, TheBotSaysSoOnceWhenALevelGivesItNoPlan) {
    ASSERT_TRUE(StartWith(LevelWith("Level_Scratch", "")));
    app->scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    RunUntil([] { return false; }, 60 * 4);
    EXPECT_TRUE(log.Contains("[AutoPlayer.StartTry] no plan for Level_Scratch"));
    int told = 0;
    // The comparison adds 1 for a message that holds the text and 0 otherwise.
    for (const auto& entry : log.messages()) told += entry.text.find("no plan") != std::string::npos;
    EXPECT_EQ(told, 1) << "said once per level, not once per try";
}

// The plans come in the order of the goal objects in the level text: DropZone gives plan 0, with
// its height of 3 as the goal's y, and HeadUp gives plan 1. A count of exactly two shows that
// SetBreak added no plan of its own, and it guards the indexing below.
TEST_F(FingerPlayerTest, WrittenGoalsReplaceTheBotsRules) {
    // A deadly object the rules would aim at, and two written goals that win over it.
    ASSERT_TRUE(StartWith(LevelWith("Level_Scratch", R"(,
      { "name": "SetBreak", "position": [3, 0.2, 0], "components": [{ "type": "BoxCollider" }] },
      { "name": "DropZone", "position": [-1, 3, 0], "components": [{ "type": "AutoPlayGoal", "body": { "ref": "Weight" }, "dropHere": true, "watchTime": 4 }] },
      { "name": "HeadUp", "position": [0, 4, 0], "components": [{ "type": "AutoPlayGoal", "part": "head" }] })")));
    std::vector<AutoPlayer::Plan> plans = AutoPlayer::Plans(*Data::level);
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].body->gameObject().name, "Weight");
    EXPECT_TRUE(plans[0].dropOnGoal);
    EXPECT_FLOAT_EQ(plans[0].goal.y, 3);
    EXPECT_FLOAT_EQ(plans[0].watchTime, 4);
    EXPECT_EQ(plans[1].body->gameObject().name, "head");
    EXPECT_FALSE(plans[1].dropOnGoal);
}

// The wall is centred at y = 1 and is 2 high, so its top is at y = 2, and it spans x from 1.55 to
// 1.85, just before the spikes that begin at x = 2.0. The plans are checked first, then the bot
// has to clear the level with them.
TEST_F(FingerPlayerTest, TheBotCarriesTheRagdollOverAWallThatStandsBeforeTheSpikes) {
    // Spikes behind a wall as tall as the ragdoll: a straight drag only presses it against the
    // wall; the bot lifts it over, inside the view, and slams it down from above.
    ASSERT_TRUE(StartWith(R"({ "name": "Level_Scratch", "components": [{ "type": "Level" }], "children": [
      { "name": "LevelCamera", "template": "Levels/Parts/LevelCamera" },
      { "template": "Levels/Parts/Player", "position": [-1, 0, 0] },
      { "template": "Levels/Parts/Stage" },
      { "name": "Wall", "position": [1.7, 1, 0], "scale": [0.3, 2, 1], "components": [{ "type": "BoxCollider" }] },
      { "name": "SetBreak", "position": [2.4, 0.2, 0], "scale": [0.8, 0.4, 1], "components": [{ "type": "BoxCollider" }] },
      { "name": "TouchDeath", "components": [{ "type": "TouchDeath" }] } ] })"));
    std::vector<AutoPlayer::Plan> plans = AutoPlayer::Plans(*Data::level);
    ASSERT_FALSE(plans.empty());
    for (const AutoPlayer::Plan& plan : plans) {
        SCOPED_TRACE(plan.body->gameObject().name);
        // Must stop the test on failure, since via[1] is read below.
        ASSERT_EQ(plan.via.size(), 2u) << "up and across";
        for (engine::Vector3 point : plan.via) {
            EXPECT_GT(point.y, 2.5f) << "clear of the wall's top with the ragdoll dangling below";
            // Viewport coordinates run from 0 to 1 across the screen, so the limit of 0.9 on y
            // keeps the top tenth free.
            const engine::Vector3 seen = Data::game->mainCamera->WorldToViewportPoint(point);
            EXPECT_TRUE(seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < 0.9f) << "the finger stays on screen, below the HUD: " << seen;
        }
        EXPECT_FLOAT_EQ(plan.via[1].x, plan.goal.x) << "down onto the goal from above";
    }
    app->scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    // RunUntil gives -1 when 1200 frames (20 s) pass without the save reaching level 2, so a
    // positive result means the level was cleared.
    EXPECT_GT(RunUntil([] { return Data::user->level >= 2; }, 60 * 20), 0);
}

// The player and its ground stand at x = 40, while the spikes are at x = 0.
TEST_F(FingerPlayerTest, WithEveryBodyOutOfViewTheBotStartsTheLevelAgain) {
    // A ragdoll and a weight flung far off the screen cannot be touched; a player would retry.
    ASSERT_TRUE(StartWith(R"({ "name": "Level_Scratch", "components": [{ "type": "Level" }], "children": [
      { "name": "LevelCamera", "template": "Levels/Parts/LevelCamera" },
      { "template": "Levels/Parts/Player", "position": [40, 0, 0] },
      { "name": "Ground", "position": [40, -0.5, 0], "scale": [6, 1, 6], "components": [{ "type": "BoxCollider" }] },
      { "name": "SetBreak", "position": [0, 0.2, 0], "components": [{ "type": "BoxCollider" }] } ] })"));
    // Plans exist even though no body can be seen, so the retry below can't be put down to a level
    // without a plan.
    ASSERT_FALSE(AutoPlayer::Plans(*Data::level).empty());
    app->scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    EXPECT_GT(RunUntil([] { return Data::level && Data::level->retryLevel; }, 60 * 3), 0);
}

// The weight covers x from 0.5 to 1.5 and the spikes from 1.7 to 3.1, so a drag from the ragdoll
// at x = -1 passes the weight first. An empty `via` means that neither was taken as an obstacle to
// lift over.
TEST_F(FingerPlayerTest, NothingSolidBetweenMeansAStraightDrag) {
    // The loose weight lies on the way but gives; the spikes' own collider is the goal.
    ASSERT_TRUE(StartWith(LevelWith("Level_Scratch", R"(,
      { "name": "SetBreak", "position": [2.4, 0.2, 0], "scale": [1.4, 0.4, 1], "components": [{ "type": "BoxCollider" }] })")));
    std::vector<AutoPlayer::Plan> plans = AutoPlayer::Plans(*Data::level);
    ASSERT_FALSE(plans.empty());
    for (const AutoPlayer::Plan& plan : plans) EXPECT_TRUE(plan.via.empty()) << plan.body->gameObject().name;
}

TEST_F(FingerPlayerTest, ALevelWithoutASolutionFileIsJudgedWithTheFileItNeeds) {
    ASSERT_TRUE(StartWith(LevelWith("Level_Scratch", "")));
    SolutionPlayer* player = app->scene().CreateGameObject("SolutionPlayer").AddComponent<SolutionPlayer>();
    // The verdict has to come within 5 frames: without a file there are no steps to play and no
    // time to wait for a clear.
    RunUntil([&] { return !player->verdicts().empty(); }, 5);
    ASSERT_EQ(player->verdicts().size(), 1u);
    EXPECT_EQ(player->verdicts()[0].outcome, SolutionPlayer::Outcome::NoSolution);
    EXPECT_NE(player->verdicts()[0].problem.find("no solution file Levels/Level_Scratch.solution"), std::string::npos);
    EXPECT_TRUE(log.Contains("[SolutionPlayer] Level_Scratch: no solution file"));
}

// Steps are counted from 0 in the message: press, drag and release are steps 0 to 2, so the press
// on "tail" is step 3. The first three are valid, which shows that the fault is reported with the
// index of the step that has it.
TEST_F(FingerPlayerTest, ASolutionThatMissesIsJudgedNotClearedAndOneNamingNoBodySaysWhich) {
    assets.Write("Levels/Level_Scratch.solution", R"({ "clearWithin": 1, "steps": [
        { "press": { "part": "hand_L" } }, { "drag": [[0, 3]], "seconds": 0.2 }, { "release": true },
        { "press": { "part": "tail" } } ] })");
    ASSERT_TRUE(StartWith(LevelWith("Level_Scratch", "")));
    SolutionPlayer* player = app->scene().CreateGameObject("SolutionPlayer").AddComponent<SolutionPlayer>();
    RunUntil([&] { return !player->verdicts().empty(); }, 60 * 3);
    ASSERT_EQ(player->verdicts().size(), 1u);
    EXPECT_EQ(player->verdicts()[0].outcome, SolutionPlayer::Outcome::NotCleared);
    EXPECT_NE(player->verdicts()[0].problem.find("step 3: ragdoll 0 has no body part \"tail\""), std::string::npos)
        << player->verdicts()[0].problem;

    assets.Write("Levels/Level_Scratch.solution", R"({ "clearWithin": 0.5, "steps": [{ "wait": 0.1 }] })");
    // The solution was already loaded under this path, so the cache is emptied before the retry;
    // otherwise the old steps could be played again instead of the rewritten file.
    engine::Resources::ClearCache();
    Data::level->retryLevel = true;
    // The same component judges the retried level and keeps its first verdict, so the new one is
    // the second entry.
    RunUntil([&] { return player->verdicts().size() == 2; }, 60 * 2);
    ASSERT_EQ(player->verdicts().size(), 2u);
    EXPECT_EQ(player->verdicts()[1].outcome, SolutionPlayer::Outcome::NotCleared);
    EXPECT_NE(player->verdicts()[1].problem.find("did not clear it within 0.5 s"), std::string::npos);
}
