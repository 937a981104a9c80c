/*
 * Runs LevelChecker over a scratch table with one level and compares the problems it reports with
 * the lines expected. SpikeLevel builds the level text from a sound pattern with places to break
 * it, Check writes table, level and solution and returns the problems, and Lines joins them into
 * text to search. The sound level must give no problem at all, which is what lets the other tests
 * put a reported line down to the one thing they changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/flow/LevelChecker.h"
#include "support/TempDir.h"

namespace {

// A spike level on the shipped parts; `spikes` places the spikes, `extra` adds to the level.
std::string SpikeLevel(const std::string& spikes, const std::string& extra = "", const std::string& touchDeath = "TouchDeath") {
    // `extra` lands inside the player's object after its position, so it must start with a comma.
    // `spikes` fills the rest of the spikes' object and may close it and open another, as long as
    // it leaves the last object open for the brace that follows. The children's order matters too:
    // TouchDeath is the fifth, which a load problem names as /children/4.
    return R"({ "name": "Level_T", "components": [{ "type": "Level" }], "children": [
      { "name": "LevelCamera", "template": "Levels/Parts/LevelCamera" },
      { "template": "Levels/Parts/Player", "position": [-1.2, 0, 0])" + extra + R"( },
      { "template": "Levels/Parts/Stage" },
      { "template": "Levels/Parts/Spikes", )" + spikes + R"( },
      { "name": "TouchDeath", "components": [{ "type": ")" + touchDeath + R"(" }] } ] })";
}

/// One scratch table "Checked" holding the level Level_T, in an asset root before the shipped one.
class LevelCheckerTest : public ::testing::Test {
protected:
    testing_support::TempDir assets;
    LevelChecker checker;

    // May be called several times in one test, as the files of the last call are overwritten. The
    // solution file has to be deleted when it isn't wanted, because an earlier call may have left
    // one; removing a file that doesn't exist is no error.
    std::vector<LevelChecker::Problem> Check(const std::string& level, bool withSolution = true) {
        assets.Write("LevelTables/Checked.txt", "Level_T\n");
        assets.Write("Levels/Level_T.json", level);
        if (withSolution) assets.Write("Levels/Level_T.solution", R"({ "steps": [{ "wait": 1 }] })");
        else std::filesystem::remove(assets.path() / "Levels" / "Level_T.solution");
        checker.assetDirs = {assets.path()};
        return checker.CheckTable("Checked");
    }

    // One problem a line, so a test can search for a piece of a line and print the whole list when
    // it fails.
    static std::string Lines(const std::vector<LevelChecker::Problem>& problems) {
        std::string text;
        for (const auto& p : problems) text += p.ToString() + "\n";
        return text;
    }
};

} // namespace

// The pattern that the cases below start from: if this fails, look here first, since their extra
// problems would then come from the shared level.
TEST_F(LevelCheckerTest, ASoundLevelHasNoProblems) {
    auto problems = Check(SpikeLevel(R"("position": [1.6, 0.15, 0])"));
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST_F(LevelCheckerTest, EachBrokenRuleIsOneLineNamingTheLevelTheObjectAndTheRule) {
    struct Case {
        const char* what;
        std::string level;
        bool withSolution;
        // Matched anywhere in the joined text, so further problems caused by the same change don't
        // fail the case.
        const char* line;  ///< a piece of the line expected
    };
    // The expected lines start with the level's path, then the object, then the rule in brackets.
    // The spikes are called SetBreak unless the case gives them another name, as the renamed one
    // does. The rocket weighs 0.001 and is pushed with 1e9, an acceleration of 1e12, so it is far
    // away after a single step. The last case is written out in full because it leaves out both
    // the spikes and TouchDeath.
    const Case cases[] = {
        {"a misspelt type", SpikeLevel(R"("position": [1.6, 0.15, 0])", "", "TouchDeth"), true,
         "Levels/Level_T: /children/4: [load] "},
        {"the hazard moved off screen", SpikeLevel(R"("position": [9, 0.15, 0])"), true,
         "Levels/Level_T: SetBreak: [view] outside the camera's view"},
        {"the hazard under the level UI", SpikeLevel(R"("position": [0, 7.6, 0], "rotation": [0, 0, 180])"), true,
         "Levels/Level_T: SetBreak: [view] under the level UI"},
        {"two ragdolls and a deadly touch", SpikeLevel(R"("position": [1.6, 0.15, 0])", R"(, "children": [{ "name": "Ragdoll2", "template": "Player/Ragdoll", "position": [0.8, 0, 0] }])"), true,
         "Levels/Level_T: TouchDeath: [deadly-touch] a deadly touch kills only the first ragdoll"},
        {"the deadly object renamed", SpikeLevel(R"("name": "Spikes", "position": [1.6, 0.15, 0])"), true,
         "Levels/Level_T: TouchDeath: [deadly-touch] no object is named exactly \"SetBreak\""},
        {"a sound with no clip", SpikeLevel(R"("position": [1.6, 0.15, 0], "components": [{ "type": "SoundEffect", "seName": "Stabb", "on": "contact" }])"), true,
         "Levels/Level_T: SetBreak: [sound] SoundEffect plays \"Stabb\" but there is no clip Sounds/Stabb"},
        {"no solution", SpikeLevel(R"("position": [1.6, 0.15, 0])"), false,
         "Levels/Level_T: [solution] no solution file Levels/Level_T.solution"},
        {"a hazard whose base collides away from where it shows",
         SpikeLevel(R"("position": [1.6, 0.15, 0], "overrides": [{ "component": "BoxCollider", "center": [0, -0.5, 0], "size": [1.6, 0.3, 1.2] }])"), true,
         "Levels/Level_T: SetBreak/Base: [hazard] this part of a hazard is seen but has no collider"},
        {"a body flung out of the level within its first frames",
         SpikeLevel(R"("position": [1.6, 0.15, 0] }, { "name": "Rocket", "position": [0, 3, 0], "components": [
             { "type": "Rigidbody", "mass": 0.001, "useGravity": false }, { "type": "SphereCollider", "radius": 0.1 },
             { "type": "ConstantForce", "force": [1e9, 0, 0] }])"), true,
         "Levels/Level_T: Rocket: [physics] the body was flung"},
        {"no way to end", R"({ "name": "Level_T", "components": [{ "type": "Level" }], "children": [
            { "name": "LevelCamera", "template": "Levels/Parts/LevelCamera" },
            { "template": "Levels/Parts/Player", "position": [-1.2, 0, 0] }, { "template": "Levels/Parts/Stage" } ] })", true,
         "Levels/Level_T: [end] nothing can kill the ragdolls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string lines = Lines(Check(c.level, c.withSolution));
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
    }
}

// The object is named Spikes here, which without the iron component is reported as having no
// SetBreak. Other rules may still complain; the test looks at the deadly-touch rule alone.
TEST_F(LevelCheckerTest, HeatedIronCountsAsADeadlyObject) {
    // The iron takes the deadly name itself once hot, so the level has something deadly.
    std::string lines = Lines(Check(SpikeLevel(R"("name": "Spikes", "position": [1.6, 0.15, 0], "components": [{ "type": "iron" }])")));
    EXPECT_EQ(lines.find("[deadly-touch]"), std::string::npos) << lines;
}

TEST_F(LevelCheckerTest, ADeadlyObjectHiddenAtTheStartCountsWhenAGimmickCanShowItAgain) {
    // The like button's gimmick hides its heart (here the spikes) at the start and drops it once
    // liked; the spikes' object is closed and the gimmick's object follows it.
    std::string lines = Lines(Check(SpikeLevel(R"("position": [1.6, 0.15, 0] },
      { "name": "Like", "components": [{ "type": "LevelEventHart", "uiPrefab": "Ui/LevelUiHart", "hart": { "ref": "SetBreak" } }])")));
    EXPECT_EQ(lines.find("[deadly-touch]"), std::string::npos) << lines;
    // Hidden with nothing that refers to it, it can never kill.
    lines = Lines(Check(SpikeLevel(R"("position": [1.6, 0.15, 0], "active": false)")));
    // The line is the same as for a renamed object: a hidden one that nothing can show counts as
    // absent.
    EXPECT_NE(lines.find("[deadly-touch] no object is named exactly \"SetBreak\""), std::string::npos) << lines;
}

// Covers both ways a table can fail: a line whose level has no template, and a table that doesn't
// exist. Check isn't used because it would write a valid level. The entry Level_Missing is
// reported with the Levels/ folder put before it.
TEST_F(LevelCheckerTest, ATableLineWithoutALevelIsAProblem) {
    assets.Write("LevelTables/Checked.txt", "Level_Missing\n");
    checker.assetDirs = {assets.path()};
    std::string lines = Lines(checker.CheckTable("Checked"));
    EXPECT_NE(lines.find("Levels/Level_Missing: [table] no level template Levels/Level_Missing.json"), std::string::npos) << lines;
    EXPECT_NE(Lines(checker.CheckTable("NoSuchTable")).find("[table] no level table LevelTables/NoSuchTable.txt"), std::string::npos);
}

// No asset directory is set, so the names come from the checker's default places. One known table
// is looked for instead of a full list, so that adding a table doesn't break the test.
TEST(LevelCheckerShipped, EveryShippedTableIsFound) {
    LevelChecker checker;
    std::vector<std::string> tables = checker.TableNames();
    EXPECT_NE(std::find(tables.begin(), tables.end(), "LevelList_default"), tables.end());
}
