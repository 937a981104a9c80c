/*
 * Checks how level table text becomes asset paths, how a level number picks a prefab from those
 * paths, and how LevelManager swaps the running level. The fixture writes small JSON templates
 * into the asset store and puts a manager into the scene and into Data::game. A test then usually
 * hands a path list to Initialize before it asks for a prefab or starts a level. Data::user->level
 * is the shared state to watch: it selects the level to start, and the prefab lookup may itself
 * move it on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflect/Template.h"
#include "game/flow/FlowTestScene.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MainManager.h"

using flow_test::FlowTestScene;

namespace {

// Puts the name into the JSON unescaped, so it must hold no quotes or backslashes. The root sits
// at (0, 1, 0), which the StartLevel test later expects as the local position of the instance.
std::string LevelTemplate(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "position": [0, 1, 0], "components": [{ "type": "Level" }],
               "children": [{ "name": "Player", "components": [{ "type": "Player" }] },
                            { "name": "LevelCamera", "components": [{ "type": "LevelCamera" }] }] })";
}

class LevelManagerTest : public FlowTestScene {
protected:
    // Null until SetUp has run. The component is created through the scene, and the fixture never
    // deletes it.
    LevelManager* manager = nullptr;

    void SetUp() override {
        FlowTestScene::SetUp();
        // Files are written with the .json ending, while the tables name the same assets without
        // it.
        for (const char* name : {"A", "B", "C"}) assets.Write(std::string("Levels/") + name + ".json", LevelTemplate(name));
        // This asset exists but has no Level component, so a table entry for it counts as a gap
        // just like a missing file.
        assets.Write("Levels/NotALevel.json", R"({ "name": "NotALevel" })");
        manager = scene.CreateGameObject("LevelManager").AddComponent<LevelManager>();
        Data::game->level = manager;
    }

    // Goes through GetLevelPrefab, so a call can also raise Data::user->level when the entry is a
    // gap.
    std::string PrefabName(int levelNumber) {
        auto prefab = manager->GetLevelPrefab(levelNumber);
        return prefab ? prefab->root.name : "(none)";
    }
};

} // namespace

TEST_F(LevelManagerTest, TableTextsAreTrimmedAndSplitAtLineFeeds) {
    const std::vector<std::string> expected = {"Levels/A", "Levels/B", "Levels/C"};
    EXPECT_EQ(MainManager::ParseLevelTable("A\nB\nC"), expected);
    // Carriage returns vanish from every entry, and the blank lines at the end add no entries.
    EXPECT_EQ(MainManager::ParseLevelTable("A\r\nB\r\nC\r\n\r\n"), expected);
    EXPECT_EQ(MainManager::ParseLevelTable("  \n A \t\nB\nC  \n"), expected);
    // A blank line inside the table stays as a gap.
    EXPECT_EQ(MainManager::ParseLevelTable("A\n\nC"), (std::vector<std::string>{"Levels/A", "Levels/", "Levels/C"}));
}

TEST_F(LevelManagerTest, TheTableIsPlayedInACycle) {
    manager->Initialize({"Levels/A", "Levels/B", "Levels/C"});
    // Level numbers start at 1, so the entry is (number - 1) % 3: 4 gives 0 and thus A, 6 gives 2
    // and thus C, 301 gives 300 % 3 = 0 and thus A.
    const std::pair<int, const char*> cases[] = {{1, "A"}, {3, "C"}, {4, "A"}, {6, "C"}, {301, "A"}};
    for (auto [number, name] : cases) {
        SCOPED_TRACE(number);
        Data::user->level = number;
        EXPECT_EQ(PrefabName(number), name);
        EXPECT_EQ(Data::user->level, number) << "no gap, no change";
    }
}

TEST_F(LevelManagerTest, GapsAreSkippedAndMoveTheLevelNumberOn) {
    // Indices 1 to 3 are gaps of three kinds: no file, the bare folder prefix a blank table line
    // yields, and an asset that is not a level.
    manager->Initialize({"Levels/A", "Levels/Missing", "Levels/", "Levels/NotALevel", "Levels/C"});
    Data::user->level = 2;
    // Level 2 is index 1. Three gaps are passed, which raises the level to 5, index 4, where C is
    // found.
    EXPECT_EQ(PrefabName(2), "C");
    EXPECT_EQ(Data::user->level, 5) << "one step per skipped entry";
    EXPECT_EQ(UserData::Load().level, 1) << "the skip is not saved by itself";

    // Wrapping past the end into a gap-free entry.
    Data::user->level = 7;
    // Level 7 maps to (7 - 1) % 5 = 1, the same first gap, and three skips lead to 10, which maps
    // to index 4 again.
    EXPECT_EQ(PrefabName(7), "C");
    EXPECT_EQ(Data::user->level, 10);
}

TEST_F(LevelManagerTest, ATableWithoutAnyLevelIsAConfigurationErrorNotAnEndlessSearch) {
    const std::vector<std::vector<std::string>> tables = {
        MainManager::ParseLevelTable(""), {"Levels/Missing", "Levels/NotALevel"}, {}};
    for (const auto& table : tables) {
        SCOPED_TRACE(table.size());
        log.Clear();
        Data::user->levelList = "Broken_Table";
        Data::user->level = 4;
        manager->Initialize(table);
        EXPECT_TRUE(log.Contains("\"Broken_Table\"")) << "Initialize names the table";
        // Cleared so that the next check can only be met by a message from GetLevelPrefab itself.
        log.Clear();
        EXPECT_EQ(manager->GetLevelPrefab(4), nullptr);
        EXPECT_TRUE(log.Contains("\"Broken_Table\""));
        // A search that finds nothing must leave the player's level number as it was.
        EXPECT_EQ(Data::user->level, 4);

        manager->StartLevel();
        EXPECT_FALSE(Data::level);
    }
}

TEST_F(LevelManagerTest, StartLevelReplacesTheRunningLevelUnderTheManager) {
    manager->Initialize({"Levels/A", "Levels/B"});
    manager->StartLevel();
    Level* first = Data::level;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().parent(), &manager->transform());
    EXPECT_EQ(first->transform().localPosition(), (engine::Vector3{0, 1, 0})) << "the template's local placement";
    EXPECT_TRUE(first->gameObject().activeInHierarchy());
    // The name is built afresh at each start: the second start gives "LevelManager: B", with no
    // trace of A.
    EXPECT_EQ(manager->gameObject().name, "LevelManager: A");

    Data::user->level = 2;
    manager->StartLevel();
    Level* second = Data::level;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(manager->gameObject().name, "LevelManager: B");
    // Destruction is deferred, so the old level still exists beside the new one until the flush;
    // only then is the child count 1.
    EXPECT_TRUE(first->gameObject().destroyPending()) << "the old level goes at the end of the frame";
    scene.FlushDestroys();
    EXPECT_EQ(manager->transform().childCount(), 1);
}

TEST_F(LevelManagerTest, InitializeHidesAuthoredLevelsAndReportsMissingEntriesInEditorRuns) {
    scene.CreateGameObject("Authored", &manager->transform());
    Data::game->editorRun = true;
    manager->Initialize({"Levels/A", "Levels/Missing"});
    EXPECT_FALSE(manager->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_EQ(manager->levelTableName, Data::user->levelList);
    EXPECT_TRUE(log.Contains("[LevelManager.Initialize] "));
    // The log writes the index and the word Levels directly before the path, and the path starts
    // with Levels/ itself, hence the doubled word.
    EXPECT_TRUE(log.Contains("0:LevelsLevels/A"));
    EXPECT_TRUE(log.Contains("1:LevelsLevels/Missing"));
    EXPECT_TRUE(log.Contains("[LevelManager.Initialize] Levels/Missing にファイルが存在しません"));
    // Only the missing entry is logged as an error; the table listing uses another log level.
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 1);

    log.Clear();
    Data::game->editorRun = false;
    manager->Initialize({"Levels/A", "Levels/Missing"});
    EXPECT_TRUE(log.messages().empty()) << "outside editor runs a table with a gap is played silently";
}

TEST_F(LevelManagerTest, AnEditorRunFirstPlaysTheLevelAlreadyInTheScene) {
    // The authored level is in the scene before Initialize runs. It is used for one start only;
    // the second start goes to the table.
    Level* authored = BuildLevel(0, "OpenLevel");
    Data::game->editorRun = true;
    manager->Initialize({"Levels/A"});
    manager->StartLevel();
    EXPECT_EQ(Data::level.get(), authored);
    EXPECT_EQ(manager->gameObject().name, "LevelManager: OpenLevel");
    manager->StartLevel();
    EXPECT_NE(Data::level.get(), authored);
    EXPECT_EQ(manager->gameObject().name, "LevelManager: A");
}

TEST_F(LevelManagerTest, DebugSetLevelMovesTheLevelAndShowsTheMatchingAuthoredChild) {
    for (int i = 0; i < 3; ++i) scene.CreateGameObject("Authored" + std::to_string(i), &manager->transform());
    struct Case {
        int level, add, expected, shownChild;
    };
    // 3 - 5 would be -2 and is held at 1, the lowest level. Levels 1 and 2 show children 0 and 1,
    // and level 6 shows child 2, the last of the three.
    const Case cases[] = {{3, -5, 1, 0}, {1, 1, 2, 1}, {2, -1, 1, 0}, {5, 1, 6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " + " + std::to_string(c.add));
        Data::user->level = c.level;
        manager->DebugSetLevel(*Data::user, c.add);
        EXPECT_EQ(Data::user->level, c.expected);
        // Unlike the skipping of gaps, this change is written to the saved data at once.
        EXPECT_EQ(UserData::Load().level, c.expected);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(manager->transform().GetChild(i)->gameObject().activeSelf(), i == c.shownChild);
    }
}
