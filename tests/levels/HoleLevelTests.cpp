/*
 * Checks that a level whose floor has an unusable hole outline still runs. The fixture copies the
 * text of a shipped level, swaps the outline and the name, and starts the copy from the scratch
 * assets; the test then looks at the log and at the height of the ragdoll's hips.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/AppOptions.h"
#include "engine/core/Transform.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/Player.h"
#include "levels/LevelRun.h"

namespace {

class HoleLevelTest : public testing_support::LevelRun {
protected:
    /// The shipped hole level with its hole's outline replaced.
    bool StartWithHoleOutline(const std::string& outline) {
        std::ifstream file(engine::DefaultAssetsRoot() / "Levels" / "Level_361.json");
        std::stringstream text;
        text << file.rdbuf();
        std::string level = text.str();
        const size_t hole = level.find("\"name\": \"Hole2D\"");
        // 9 is the length of the searched key with its colon and space, so `paths` points at the
        // value's first bracket.
        const size_t paths = level.find("\"paths\": ", hole) + 9;
        const size_t end = level.find("]]] }]", paths) + 3;
        // When the closing brackets aren't found, npos + 3 wraps round to 2, which is less than
        // `paths`.
        if (hole == std::string::npos || end < paths) return false;
        level.replace(paths, end - paths, "[" + outline + "]");
        level.replace(level.find("\"Level_361\""), 11, "\"Level_BadHole\"");
        assets.Write("Levels/Level_BadHole.json", level);
        return Start("Levels/Level_BadHole");
    }
};

// The three points lie on one line, so the outline encloses no area.
TEST_F(HoleLevelTest, AHoleWithADegenerateOutlineIsReportedAndTheLevelGoesOnWithAWholeFloor) {
    ASSERT_TRUE(StartWithHoleOutline("[[0, 0], [1, 0], [2, 0]]"));
    ASSERT_TRUE(RunToLevel());
    RunUntil([] { return false; }, 120);
    ASSERT_TRUE(Data::level);
    EXPECT_TRUE(log.Contains("[OnChangePosition] template Level_BadHole, object Hole: hole2DCollider has a degenerate polygon"));
    // The ragdoll stands over where the hole would have opened; the floor under it stays.
    ActiveRagdoll& ragdoll = *Data::level->player->ragdolls.at(0);
    EXPECT_GT(ragdoll.hips->transform().position().y, 0.3f);
}

} // namespace
