#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/AppOptions.h"
#include "engine/core/FloatText.h"
#include "game/flow/Level.h"
#include "game/flow/MainManager.h"
#include "game/flow/UserData.h"
#include "game/player/AutoPlayer.h"
#include "game/player/LevelSolution.h"
#include "game/player/SolutionPlayer.h"
#include "levels/LevelRun.h"

namespace {

/// One level of a shipped table: where it is played from.
struct TableLevel {
    std::string table;  ///< "LevelList_default"
    std::string path;   ///< "Levels/Level_001"
    int number = 0;     ///< its level number in that table, from 1
};

// CTest lists each case with its parameter: print the level, not the struct's bytes.
void PrintTo(const TableLevel& level, std::ostream* out) { *out << level.table << ' ' << level.number << ": " << level.path; }

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every level of every table under assets/LevelTables, each once (a level in several tables is
// played from the first table that names it, tables in name order). Read straight from the
// files: the list is needed before any test runs.
std::vector<TableLevel> ShippedLevels() {
    std::vector<std::filesystem::path> tables;
    for (const auto& entry : std::filesystem::directory_iterator(engine::DefaultAssetsRoot() / "LevelTables"))
        if (entry.path().extension() == ".txt") tables.push_back(entry.path());
    std::sort(tables.begin(), tables.end());
    std::vector<TableLevel> levels;
    std::set<std::string> seen;
    for (const auto& table : tables) {
        std::vector<std::string> paths = MainManager::ParseLevelTable(ReadFile(table));
        for (size_t i = 0; i < paths.size(); ++i)
            if (!paths[i].empty() && paths[i] != "Levels/" && seen.insert(paths[i]).second)
                levels.push_back({table.stem().string(), paths[i], int(i) + 1});
    }
    return levels;
}

std::string TestName(const ::testing::TestParamInfo<TableLevel>& info) {
    std::string name = info.param.path.substr(info.param.path.rfind('/') + 1);
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class LevelSolutionTest : public testing_support::LevelRun, public ::testing::WithParamInterface<TableLevel> {};

} // namespace

TEST_P(LevelSolutionTest, TheSolutionFileClearsTheLevel) {
    const TableLevel& level = GetParam();
    ASSERT_TRUE(Start(level.path));
    SolutionPlayer* player = app->scene().CreateGameObject("SolutionPlayer").AddComponent<SolutionPlayer>();
    ASSERT_TRUE(RunToLevel());

    auto judged = [&] { return !player->verdicts().empty(); };
    auto solution = engine::Resources::Load<LevelSolution>(level.path);
    const int limit = solution ? solution->Frames(1.0f / 60) + int(solution->clearWithin * 60) + 2 : 2;
    RunUntil(judged, limit);
    ASSERT_TRUE(judged()) << level.path << ": its solution was not judged in time";
    const SolutionPlayer::Verdict& verdict = player->verdicts().front();
    ASSERT_EQ(verdict.outcome, SolutionPlayer::Outcome::Cleared) << level.path << ": " << verdict.problem;
    // The clear screen runs its course and the save moves on to the next level.
    EXPECT_GT(RunUntil([&] { return Data::user->level >= 2; }, 60 * 6), 0);
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 0);
}

TEST_P(LevelSolutionTest, TheAutoplayBotClearsTheLevel) {
    const TableLevel& level = GetParam();
    // A win that hangs on the last digit of the frame time is luck, not a plan: the bot clears
    // the level at an exact 60 Hz and at the 0.0166667 s the command lines write.
    for (float frameTime : {1.0f / 60, 0.0166667f}) {
        SCOPED_TRACE("frame time " + engine::FormatFloat(frameTime) + " s");
        StartAfresh();
        configure = [frameTime](engine::AppOptions& options) { options.fixedDt = frameTime; };
        ASSERT_TRUE(Start(level.path));
        app->scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
        ASSERT_TRUE(RunToLevel());
        // The bot may try every pairing of body and goal before the right one.
        EXPECT_GT(RunUntil([&] { return Data::user->level >= 2; }, 60 * 40), 0)
            << level.path << " is not cleared by the bot; if its rules do not fit the level, add AutoPlayGoal components";
        EXPECT_FALSE(log.Contains("no plan"));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelSolutionTest, ::testing::ValuesIn(ShippedLevels()), TestName);

TEST(LevelSolutionFile, EveryShippedTableHasLevels) { EXPECT_GE(ShippedLevels().size(), 9u); }

TEST(LevelSolutionFile, MalformedFilesNameTheFileThePathAndTheProblem) {
    struct Case {
        const char* text;
        const char* where;
        const char* problem;
    };
    const Case cases[] = {
        {"[1, 2]", "/", "object"},
        {R"({"steps": []})", "/steps", "at least one step"},
        {R"({"steps": [{"press": [1]}]})", "/steps/0/press", "[x, y]"},
        {R"({"steps": [{"press": {"bone": "head"}}]})", "/steps/0/press/bone", "unknown key \"bone\""},
        {R"({"steps": [{"drag": [[1, 2]]}]})", "/steps/0", "seconds"},
        {R"({"steps": [{"wait": -1}]})", "/steps/0/wait", "from 0 to 3600"},
        // Numbers that would read as infinity or wrap the frame count.
        {R"({"steps": [{"wait": 1e300}]})", "/steps/0/wait", "from 0 to 3600"},
        {R"({"settle": 1e39, "steps": [{"release": true}]})", "/settle", "from 0 to 3600"},
        {R"({"steps": [{"press": [1e39, 0]}]})", "/steps/0/press", "at most 100000"},
        {R"({"steps": [{"press": {"part": "hand_L", "ragdoll": 4294967296}}]})", "/steps/0/press/ragdoll", "index"},
        {R"({"steps": [{"wait": 3000}, {"wait": 3000}]})", "/steps", "more than 3600 s"},
        {R"({"steps": [{"press": [0, 0], "release": true}]})", "/steps/0", "exactly one"},
        {R"({"steps": [{"tap": [0, 0]}]})", "/steps/0/tap", "unknown key"},
        {R"({"setle": 1, "steps": [{"release": true}]})", "/setle", "unknown key"},
        {R"({"steps": [{"release": false}]})", "/steps/0/release", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> errors;
        EXPECT_FALSE(LevelSolution::Parse(c.text, "Levels/X.solution", errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find(std::string("Levels/X.solution: ") + c.where + ":"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
    }
}

TEST(LevelSolutionFile, StepsReadAsWrittenAndTakeWholeFrames) {
    std::vector<std::string> errors;
    auto solution = LevelSolution::Parse(R"({ "settle": 0.5, "clearWithin": 3, "steps": [
        { "press": { "part": "hand_L", "ragdoll": 1 } },
        { "drag": [[1.5, 0.25], { "object": "Spikes" }], "seconds": 0.45 },
        { "wait": 0.35 }, { "release": true } ] })",
                                         "x", errors);
    ASSERT_TRUE(solution) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(solution->steps.size(), 4u);
    const auto& press = solution->steps[0].points[0];
    EXPECT_EQ(press.kind, LevelSolution::Point::Kind::Part);
    EXPECT_EQ(press.name, "hand_L");
    EXPECT_EQ(press.ragdoll, 1);
    EXPECT_EQ(solution->steps[1].points[1].kind, LevelSolution::Point::Kind::Object);
    EXPECT_FLOAT_EQ(solution->steps[1].points[0].world.x, 1.5f);
    // 0.5 s of settling, a press, 27 frames of drag, 21 of rest, a release.
    EXPECT_EQ(solution->Frames(1.0f / 60), 30 + 1 + 27 + 21 + 1);
    // A frame time far too short for the count to fit holds at the largest count instead of wrapping.
    EXPECT_EQ(solution->Frames(1e-10f), std::numeric_limits<int>::max());
}
