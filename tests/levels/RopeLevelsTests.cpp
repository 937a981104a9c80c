#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleRope.h"
#include "engine/particles/SoftBody.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/player/LevelSolution.h"
#include "game/player/SolutionPlayer.h"
#include "gimmicks/ropes/RopeSound.h"
#include "levels/LevelRun.h"

namespace {

/// What a rope or soft-body level's solution must make happen on the way to the clear.
struct RopeLevel {
    const char* path;
    bool tears;        ///< some rope of the level tears
    int softBodies;    ///< soft bodies built in the level
};

void PrintTo(const RopeLevel& level, std::ostream* out) { *out << level.path; }

class RopeLevelTest : public testing_support::LevelRun, public ::testing::WithParamInterface<RopeLevel> {};

TEST_P(RopeLevelTest, TheSolutionDoesWhatTheLevelIsAbout) {
    const RopeLevel& c = GetParam();
    ASSERT_TRUE(Start(c.path));
    SolutionPlayer* player = app->scene().CreateGameObject("SolutionPlayer").AddComponent<SolutionPlayer>();
    ASSERT_TRUE(RunToLevel());
    auto solution = engine::Resources::Load<LevelSolution>(c.path);
    ASSERT_TRUE(solution);
    RunUntil([&] { return !player->verdicts().empty(); }, solution->Frames(1.0f / 60) + int(solution->clearWithin * 60) + 2);
    ASSERT_FALSE(player->verdicts().empty());
    ASSERT_EQ(player->verdicts().front().outcome, SolutionPlayer::Outcome::Cleared) << player->verdicts().front().problem;
    Level* level = Data::level.get();
    ASSERT_TRUE(level);

    bool torn = false;
    for (engine::ParticleRope* rope : level->gameObject().GetComponentsInChildren<engine::ParticleRope>()) {
        ASSERT_GT(rope->actorParticleCount(), 1) << rope->name() << " was left out";
        for (int e = 0; e < rope->elementCount(); ++e) torn = torn || rope->IsTorn(e);
    }
    EXPECT_EQ(torn, c.tears);
    // Every sound the level sets up for its ropes and soft bodies is heard on the way.
    for (RopeSound* sound : level->gameObject().GetComponentsInChildren<RopeSound>())
        EXPECT_GT(sound->played(), 0) << sound->seName << " on " << sound->on;
    int softBodies = 0;
    for (engine::SoftBody* body : level->gameObject().GetComponentsInChildren<engine::SoftBody>())
        softBodies += body->actorParticleCount() > 0 ? 1 : 0;
    EXPECT_EQ(softBodies, c.softBodies);
}

class IdleRopeTest : public testing_support::LevelRun, public ::testing::WithParamInterface<const char*> {};

// The ropes hold what hangs on them until the player acts (a ragdoll, a bridge's own weight), and
// do not creak under their resting load.
TEST_P(IdleRopeTest, TheRopeHoldsUntilThePlayerActs) {
    ASSERT_TRUE(Start(GetParam()));
    ASSERT_TRUE(RunToLevel());
    RunUntil([] { return false; }, 180);  // 3 s untouched
    for (engine::ParticleRope* rope : Data::level->gameObject().GetComponentsInChildren<engine::ParticleRope>())
        for (int e = 0; e < rope->elementCount(); ++e) EXPECT_FALSE(rope->IsTorn(e)) << e;
    for (RopeSound* sound : Data::level->gameObject().GetComponentsInChildren<RopeSound>())
        if (sound->on == "strain") {
            EXPECT_EQ(sound->played(), 0) << sound->seName << " at rest";
        }
}

INSTANTIATE_TEST_SUITE_P(IdleRopes, IdleRopeTest, ::testing::Values("Levels/Level_201", "Levels/Level_203", "Levels/Level_204"),
                         [](const auto& info) { return std::string(info.param).substr(7); });

INSTANTIATE_TEST_SUITE_P(RopeLevels, RopeLevelTest,
                         ::testing::Values(RopeLevel{"Levels/Level_201", true, 0}, RopeLevel{"Levels/Level_202", false, 1},
                                           RopeLevel{"Levels/Level_203", false, 0}, RopeLevel{"Levels/Level_204", true, 0}),
                         [](const auto& info) { return std::string(info.param.path).substr(7); });

} // namespace
