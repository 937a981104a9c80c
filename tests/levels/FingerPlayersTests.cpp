#include <gtest/gtest.h>

#include <string>

#include "game/flow/Level.h"
#include "game/flow/UserData.h"
#include "game/player/AutoPlayer.h"
#include "game/player/PlayerHandTarget.h"
#include "game/player/SolutionPlayer.h"
#include "levels/LevelRun.h"

namespace {

// A ragdoll on the ground beside a loose weight, and `extra` objects; nothing in it is deadly.
std::string LevelWith(const std::string& name, const std::string& extra) {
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
    bool StartWith(const std::string& levelText) {
        assets.Write("Levels/Level_Scratch.json", levelText);
        return Start("Levels/Level_Scratch") && RunToLevel();
    }
};

} // namespace

TEST_F(FingerPlayerTest, TheBotSaysSoOnceWhenALevelGivesItNoPlan) {
    ASSERT_TRUE(StartWith(LevelWith("Level_Scratch", "")));
    app->scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    RunUntil([] { return false; }, 60 * 4);
    EXPECT_TRUE(log.Contains("[AutoPlayer.StartTry] no plan for Level_Scratch"));
    int told = 0;
    for (const auto& entry : log.messages()) told += entry.text.find("no plan") != std::string::npos;
    EXPECT_EQ(told, 1) << "said once per level, not once per try";
}

TEST_F(FingerPlayerTest, WrittenGoalsReplaceTheBotsRules) {
    // A deadly object the rules would aim at, and two written goals that win over it.
    ASSERT_TRUE(StartWith(LevelWith("Level_Scratch", R"(,
      { "name": "SetBreak", "position": [3, 0.2, 0], "components": [{ "type": "BoxCollider" }] },
      { "name": "DropZone", "position": [-1, 3, 0], "components": [{ "type": "AutoPlayGoal", "body": { "ref": "Weight" }, "dropHere": true }] },
      { "name": "HeadUp", "position": [0, 4, 0], "components": [{ "type": "AutoPlayGoal", "part": "head" }] })")));
    std::vector<AutoPlayer::Plan> plans = AutoPlayer::Plans(*Data::level);
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].body->gameObject().name, "Weight");
    EXPECT_TRUE(plans[0].dropOnGoal);
    EXPECT_FLOAT_EQ(plans[0].goal.y, 3);
    EXPECT_EQ(plans[1].body->gameObject().name, "head");
    EXPECT_FALSE(plans[1].dropOnGoal);
}

TEST_F(FingerPlayerTest, ALevelWithoutASolutionFileIsJudgedWithTheFileItNeeds) {
    ASSERT_TRUE(StartWith(LevelWith("Level_Scratch", "")));
    SolutionPlayer* player = app->scene().CreateGameObject("SolutionPlayer").AddComponent<SolutionPlayer>();
    RunUntil([&] { return !player->verdicts().empty(); }, 5);
    ASSERT_EQ(player->verdicts().size(), 1u);
    EXPECT_EQ(player->verdicts()[0].outcome, SolutionPlayer::Outcome::NoSolution);
    EXPECT_NE(player->verdicts()[0].problem.find("no solution file Levels/Level_Scratch.solution"), std::string::npos);
    EXPECT_TRUE(log.Contains("[SolutionPlayer] Level_Scratch: no solution file"));
}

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
    engine::Resources::ClearCache();
    Data::level->retryLevel = true;
    RunUntil([&] { return player->verdicts().size() == 2; }, 60 * 2);
    ASSERT_EQ(player->verdicts().size(), 2u);
    EXPECT_EQ(player->verdicts()[1].outcome, SolutionPlayer::Outcome::NotCleared);
    EXPECT_NE(player->verdicts()[1].problem.find("did not clear it within 0.5 s"), std::string::npos);
}
