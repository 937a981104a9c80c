/*
 * Checks that a level is loaded again when its file changes under a running game. The fixture
 * writes a level into the test's asset directory, starts the game on it, adds a LevelWatcher to
 * the scene, and then rewrites the file between frames. A named marker object in each text tells
 * through Data::level which edit is in play. The last test needs no running game and checks the
 * list of files a level depends on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "game/flow/Level.h"
#include "game/flow/LevelWatcher.h"
#include "levels/LevelRun.h"

namespace {

// The marker becomes the name of a bare child, so HasObject("Second") is true only when the
// running level was built from the text made with "Second".
std::string QuietLevel(const std::string& marker) {
    return R"({ "name": "Level_W", "components": [{ "type": "Level" }], "children": [
      { "name": "LevelCamera", "template": "Levels/Parts/LevelCamera" },
      { "name": "Player", "components": [{ "type": "Player" }], "children": [{ "name": "PlayerHand", "components": [{ "type": "PlayerHand" }] }] },
      { "template": "Levels/Parts/Stage" },
      { "name": ")" + marker + R"(" } ] })";
}

/// A level being edited while the game watches it.
class LevelWatcherTest : public testing_support::LevelRun {
protected:
    LevelWatcher* watcher = nullptr;

    // The file has to be written before Start, and the watcher needs the scene of the application
    // that Start makes. False means either that Start failed or that the game was not initialized
    // within 10 frames.
    bool StartWatching(const std::string& text, bool editor) {
        assets.Write("Levels/Level_W.json", text);
        if (!Start("Levels/Level_W", editor)) return false;
        watcher = app->scene().CreateGameObject("LevelWatcher").AddComponent<LevelWatcher>();
        return RunUntil([] { return Data::game && Data::game->initialized; }, 10) > 0;
    }

    // Rewrites the file with a later time, as an editor's save does (file times can be coarse).
    void Edit(const std::string& text) {
        auto file = assets.Write("Levels/Level_W.json", text);
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    }

    bool HasObject(const char* name) const { return Data::level && Data::level->transform().Find(name); }
};

} // namespace

TEST_F(LevelWatcherTest, AnEditedLevelIsLoadedAgainAndAnUneditedOneIsLeftAlone) {
    ASSERT_TRUE(StartWatching(QuietLevel("First"), false));
    // The condition never holds, so all 30 frames run; they give the watcher time to reload
    // wrongly before the count is checked.
    RunUntil([] { return false; }, 30);
    ASSERT_TRUE(HasObject("First"));
    // A Ref turns false when its object is destroyed, so it can tell a replaced level from one
    // that was merely changed.
    engine::Ref<Level> before = Data::level.get();
    EXPECT_EQ(watcher->reloads(), 0);

    Edit(QuietLevel("Second"));
    EXPECT_GT(RunUntil([&] { return HasObject("Second"); }, 60), 0) << "the edit shows within a fraction of a second";
    EXPECT_FALSE(before) << "the old level is gone";
    EXPECT_EQ(watcher->reloads(), 1);
    EXPECT_EQ(Data::user->level, 1) << "a reload is not a clear";
}

TEST_F(LevelWatcherTest, AnEditThatBreaksTheLevelShowsTheProblemAndTheFixLoadsIt) {
    ASSERT_TRUE(StartWatching(QuietLevel("First"), /*editor*/ true));
    RunUntil([] { return false; }, 30);
    ASSERT_TRUE(HasObject("First"));

    Edit(R"({ "name": "Level_W", "components": [{ "type": "Levl" }] })");
    RunUntil([] { return !Data::level; }, 60);
    EXPECT_FALSE(Data::level);
    EXPECT_TRUE(log.Contains("unknown component type \"Levl\""));

    Edit(QuietLevel("Fixed"));
    EXPECT_GT(RunUntil([&] { return HasObject("Fixed"); }, 60), 0);
}

TEST(LevelWatcherFiles, ALevelIsMadeOfItsTemplateItsSolutionAndThePartsItUses) {
    engine::Resources::SetRoots({});
    std::vector<std::filesystem::path> files = LevelWatcher::FilesOf("Levels/Level_001");
    auto has = [&](const char* tail) {
        // Only the tail is compared because the leading directories depend on the machine;
        // generic_string gives forward slashes on every platform.
        return std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.generic_string().ends_with(tail); });
    };
    EXPECT_TRUE(has("Levels/Level_001.json"));
    EXPECT_TRUE(has("Levels/Level_001.solution"));
    EXPECT_TRUE(has("Levels/Parts/Spikes.json"));
    EXPECT_TRUE(has("Levels/Parts/SpikeTooth.json")) << "parts inside parts too";
    EXPECT_TRUE(has("Player/Ragdoll.json"));
}
