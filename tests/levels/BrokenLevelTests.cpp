/*
 * Runs the game on a level whose template names an unknown component type and checks both
 * reactions to it. An editor run stops at an error screen and waits for a key, while a player's
 * run goes on to the next level and logs the problem. Both tests write the broken level and a
 * level table first, start the game on it and then step it until a condition holds.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/canvas/Text.h"
#include "engine/platform/Input.h"
#include "game/flow/Level.h"
#include "game/flow/MainManager.h"
#include "game/flow/UserData.h"
#include "levels/LevelRun.h"
#include "ui/UiLevelError.h"

namespace {

/// A table of a level with a misspelt component type and a sound level after it.
class BrokenLevelTest : public testing_support::LevelRun {
protected:
    bool StartBroken(bool editor) {
        // The JSON itself is well formed, so the failure comes from the type name in the child and
        // not from parsing.
        assets.Write("Levels/Level_Broken.json", R"({ "name": "Level_Broken", "components": [{ "type": "Level" }], "children": [
            { "name": "Oops", "components": [{ "type": "TouchDeth" }] } ] })");
        // Level_001 stands directly after the broken level, so it is the one reached by skipping.
        // Both files must be written before Start reads them.
        assets.Write("LevelTables/LevelList_default.txt", "Level_Broken\nLevel_001\n");
        return Start("Levels/Level_Broken", editor);
    }

    // Searches the scene afresh on each call and returns null when no error screen exists. The
    // pointer should not be kept once the game moves on, as the screen goes away with the next
    // level.
    UiLevelError* Screen() const {
        for (engine::Transform* root : app->scene().roots())
            if (UiLevelError* screen = root->gameObject().GetComponentInChildren<UiLevelError>()) return screen;
        return nullptr;
    }
};

} // namespace

TEST_F(BrokenLevelTest, AnEditorRunShowsTheProblemInPlaceOfTheLevelAndKeepsTheSave) {
    ASSERT_TRUE(StartBroken(/*editor*/ true));
    // The condition is never true, so the run uses its whole limit. This gives a wrong skip time
    // to happen before the checks.
    RunUntil([] { return false; }, 5);
    EXPECT_FALSE(Data::level) << "the broken level is not skipped for the next one";
    EXPECT_EQ(Data::user->level, 1);
    UiLevelError* screen = Screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->message);
    EXPECT_NE(screen->message->text.find("unknown component type \"TouchDeth\""), std::string::npos) << screen->message->text;
    EXPECT_NE(screen->message->text.find("Levels/Level_Broken"), std::string::npos);

    // F moves on to the next level and saves that choice.
    engine::Input::SetKey(engine::Input::KeyCode::F, true);
    RunUntil([] { return Data::level != nullptr; }, 5);
    // Released before the assertion below, which would leave the test early and the key held down
    // in the shared input state.
    engine::Input::SetKey(engine::Input::KeyCode::F, false);
    ASSERT_TRUE(Data::level);
    EXPECT_EQ(Data::level->gameObject().name, "Level_001");
    EXPECT_EQ(Data::user->level, 2);
    EXPECT_EQ(Screen(), nullptr);
}

TEST_F(BrokenLevelTest, APlayersRunSkipsTheBrokenLevelAndSaysSo) {
    ASSERT_TRUE(StartBroken(/*editor*/ false));
    ASSERT_TRUE(RunToLevel());
    EXPECT_EQ(Data::level->gameObject().name, "Level_001");
    // Skipping must not be silent: the log names the same problem that the editor's screen shows.
    EXPECT_TRUE(log.Contains("unknown component type \"TouchDeth\""));
}
