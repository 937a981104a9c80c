/*
 * Checks that the debug keys raise the running level's clear, fail and retry flags or change the
 * user's level number, and what the level routine then does with them. The fixture starts a level
 * with the development-build and editor-run switches both on, as the keys need both. A test holds
 * its keys down for one frame, then reads the flags or runs the routine to its end.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/platform/Input.h"
#include "game/flow/DebugManager.h"
#include "game/flow/FlowTestScene.h"

using Key = engine::Input::KeyCode;
using flow_test::FlowTestScene;

namespace {

class DebugManagerTest : public FlowTestScene {
protected:
    DebugManager* debug = nullptr;
    Level* level = nullptr;

    void SetUp() override {
        FlowTestScene::SetUp();
        engine::Input::Reset();
        // This switch is static and outlives the test, so TearDown has to turn it off again.
        DebugManager::developmentBuild = true;
        debug = scene.CreateGameObject("DebugManager").AddComponent<DebugManager>();
        Data::game->debug = debug;
        Data::game->editorRun = true;
        level = BuildLevel(1);
        StartLevel(level);
    }

    void TearDown() override {
        for (Key k : {Key::R, Key::UpArrow, Key::DownArrow, Key::F, Key::RightArrow, Key::D, Key::LeftArrow})
            engine::Input::SetKey(k, false);
        engine::Input::Reset();
        DebugManager::developmentBuild = false;
        FlowTestScene::TearDown();
    }

    /// One frame in which `keys` went down.
    void KeyFrame(std::initializer_list<Key> keys) {
        // All keys go down before the frame begins, so the level sees them together, and they come
        // up afterwards so that the next frame does not repeat them.
        for (Key k : keys) engine::Input::SetKey(k, true);
        Frame();
        for (Key k : keys) engine::Input::SetKey(k, false);
    }
};

} // namespace

TEST_F(DebugManagerTest, EachKeyRaisesItsFlagOrMovesTheLevel) {
    struct Case {
        const char* name;
        Key key;
        int startLevel;
        bool clear, fail, retry;
        int level;
        bool moves;  ///< a level key: the new level is saved at once
    };
    // Level keys also raise the retry flag, which restarts play on the new number. The last row
    // shows the lower bound: going back from level 1 stays at 1.
    const Case cases[] = {
        {"R", Key::R, 3, false, false, true, 3, false},
        {"Up", Key::UpArrow, 3, true, false, false, 3, false},
        {"Down", Key::DownArrow, 3, false, true, false, 3, false},
        {"F", Key::F, 3, false, false, true, 4, true},
        {"Right", Key::RightArrow, 3, false, false, true, 4, true},
        {"D", Key::D, 3, false, false, true, 2, true},
        {"Left", Key::LeftArrow, 3, false, false, true, 2, true},
        {"Left at level 1", Key::LeftArrow, 1, false, false, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One running level serves all cases. A flag left over from the previous case would be
        // acted on in the next frame and end the routine.
        level->clearLevel = level->failLevel = level->retryLevel = false;
        Data::user->level = c.startLevel;
        KeyFrame({c.key});
        EXPECT_EQ(level->clearLevel, c.clear);
        EXPECT_EQ(level->failLevel, c.fail);
        EXPECT_EQ(level->retryLevel, c.retry);
        EXPECT_EQ(Data::user->level, c.level);
        if (c.moves) {
            EXPECT_EQ(UserData::Load().level, c.level) << "saved at once";
        }
    }
}

TEST_F(DebugManagerTest, LeftArrowAtLevelOneRestartsTheSameLevel) {
    Data::user->level = 1;
    KeyFrame({Key::LeftArrow});
    // The key frame only raises the flag; the routine ends in the frame after it, hence 1.
    EXPECT_EQ(RunToEnd(), 1);
    EXPECT_EQ(Data::user->level, 1);
    EXPECT_FALSE(level->clearLevel) << "a retry: the level loop reports no level end";
}

TEST_F(DebugManagerTest, UpAndRInOneFrameRaiseBothAndTheClearIsHandled) {
    KeyFrame({Key::UpArrow, Key::R});
    EXPECT_TRUE(level->clearLevel);
    EXPECT_TRUE(level->retryLevel);
    RunToEnd();
    // Moving from level 1 to 2 shows that the clear won, since a retry alone leaves the number
    // unchanged.
    EXPECT_EQ(Data::user->level, 2);
}

TEST_F(DebugManagerTest, KeysDoNothingOutsideDevelopmentBuildsAndEditorRuns) {
    DebugManager::developmentBuild = false;
    KeyFrame({Key::UpArrow, Key::F});
    EXPECT_FALSE(level->clearLevel);
    // F would have made this 2.
    EXPECT_EQ(Data::user->level, 1);

    // In a device run the level routine does not even ask.
    DebugManager::developmentBuild = true;
    Data::game->editorRun = false;
    KeyFrame({Key::UpArrow});
    EXPECT_FALSE(level->clearLevel);
}
