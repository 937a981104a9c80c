/*
 * Tests for the UI root: its templates, its level start and its debug cursor. One test loads the
 * templates and checks that the children looked up by path exist with the right component. The
 * others load Ui/UiRoot through a fixture that publishes the UiManager in Data::game->ui, call
 * Initialize() themselves and then drive the manager or step frames. Calling Initialize() per test
 * matters for the cursor, whose tests install a DebugManager first when they want it shown.
 */
#include <string>
#include <vector>

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Text.h"
#include "game/flow/DebugManager.h"
#include "tests/ui/UiTestScene.h"
#include "ui/LevelUi.h"
#include "ui/UiManager.h"
#include "ui/UiNextLevelWindow.h"
#include "ui/UiNoConnectionWindow.h"
#include "ui/UiSettingCreditButton.h"
#include "ui/UiSettingSoundButton.h"
#include "ui/UiSettingVibrationButton.h"
#include "ui/UiSettingWindow.h"

namespace ui_test {
namespace {

using RootTest = UiTestScene;

// True when `path` below `root` leads to an object carrying a T. An empty path stands for the root
// object itself.
template <class T>
bool HasAt(GameObject& root, const std::string& path) {
    Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
    if (!t) return false;
    // Finding the path already proves there is a Transform, so the component lookup is skipped.
    if constexpr (std::is_same_v<T, Transform>) return true;
    else return t->gameObject().GetComponent<T>() != nullptr;
}

// The child names are the contract between the screens' code and the templates.
TEST_F(RootTest, TemplatesLoadWithTheChildrenTheCodeLooksUp) {
    struct Expect {
        std::string path;
        // A plain function pointer lets rows for different component types share one table:
        // HasAt<UiButton> and HasAt<CanvasGroup> have the same signature.
        bool (*check)(GameObject&, const std::string&);
    };
    struct Case {
        const char* templatePath;
        std::vector<Expect> children;
    };
    const Case cases[] = {
        {"Ui/UiRoot", {{"", HasAt<UiManager>}, {"Header", HasAt<UiHeader>}, {"ClearLevel", HasAt<UiClearLevel>},
                       {"FailLevel", HasAt<UiFailLevel>}, {"Cursor", HasAt<UiCursor>}, {"LevelUiRoot", HasAt<Transform>},
                       {"WindowRoot", HasAt<Transform>}}},
        {"Ui/LevelUi", {{"", HasAt<LevelUi>}, {"UiRoot", HasAt<Transform>}, {"LevelNumber", HasAt<LevelUiLevelNumber>},
                        {"RetryButton", HasAt<LevelUiRetryButton>}, {"SettingButton", HasAt<LevelUiSettingButton>}}},
        {"Ui/UiNextLevelWindow", {{"", HasAt<UiNextLevelWindow>}, {"Shield", HasAt<CanvasGroup>}, {"Root/Logo", HasAt<RectTransform>},
                                  {"Root/NextButton", HasAt<UiButton>}, {"Root/RetryButton", HasAt<UiButton>},
                                  {"SimpleUiRoot", HasAt<CanvasGroup>}, {"SimpleUiRoot/NextButton", HasAt<UiButton>},
                                  {"SimpleUiRoot/RetryButton", HasAt<UiButton>}}},
        {"Ui/UiSettingWindow", {{"", HasAt<UiSettingWindow>}, {"Root/CloseButton", HasAt<UiButton>}}},
        {"Ui/UiNoConnectionWindow", {{"", HasAt<UiNoConnectionWindow>}, {"Root", HasAt<RectTransform>}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templatePath);
        GameObject* go = Load(c.templatePath);
        ASSERT_NE(go, nullptr);
        for (const Expect& e : c.children) EXPECT_TRUE(e.check(*go, e.path)) << e.path;
    }
    // The capture has been running since the fixture was built, so an error logged while loading
    // any of the templates above fails here, even if the children are in place.
    EXPECT_EQ(log.Count(Log::Level::Error), 0);

    // The three setting buttons are sought by type anywhere below Root, the way SettingWindowTest
    // finds them, so this part does not tie them to a path.
    GameObject* settings = Load("Ui/UiSettingWindow");
    Transform* root = settings->transform().Find("Root");
    EXPECT_NE(root->gameObject().GetComponentInChildren<UiSettingSoundButton>(true), nullptr);
    EXPECT_NE(root->gameObject().GetComponentInChildren<UiSettingVibrationButton>(true), nullptr);
    EXPECT_NE(root->gameObject().GetComponentInChildren<UiSettingCreditButton>(true), nullptr);
}

class UiManagerTest : public UiTestScene {
protected:
    UiManager* ui = nullptr;
    // The base SetUp comes first because it creates the Data::game record that receives the
    // manager. Initialize() is left to each test.
    void SetUp() override {
        UiTestScene::SetUp();
        GameObject* go = Load("Ui/UiRoot");
        ASSERT_NE(go, nullptr);
        ui = go->GetComponent<UiManager>();
        Data::game->ui = ui;
    }
};

TEST_F(UiManagerTest, LevelStartReplacesTheLevelUiAndShowsTheStoredLevel) {
    ui->Initialize();
    Data::user->level = 7;
    auto* first = Load("Ui/LevelUi", ui->levelUiRoot)->GetComponent<LevelUi>();
    first->StartLevel();
    EXPECT_FALSE(first->uiRoot->gameObject().activeSelf());
    EXPECT_EQ(first->levelNumber->text->text, "关卡 7");

    // A Ref compares equal to null once its object is destroyed, which a raw pointer could not
    // show.
    Ref<LevelUi> old = first;
    ui->StartLevel();
    // The replacement is loaded before Frame() flushes the deferred destroys. One child left at
    // the end therefore means that the old instance went and the new one stayed.
    Load("Ui/LevelUi", ui->levelUiRoot);
    Frame();
    EXPECT_EQ(old, nullptr);
    EXPECT_EQ(ui->levelUiRoot->childCount(), 1);
}

TEST_F(UiManagerTest, ResultScreensAreHiddenAtStartUpAndAtEveryLevelStart) {
    ui->Initialize();
    EXPECT_FALSE(ui->clearLevel->_root->activeSelf());
    EXPECT_FALSE(ui->failLevel->_root->activeSelf());
    // Both screens are switched on by hand; otherwise they would still be hidden from Initialize()
    // and the checks after StartLevel() would prove nothing.
    ui->clearLevel->_root->SetActive(true);
    ui->failLevel->_root->SetActive(true);
    ui->StartLevel();
    EXPECT_FALSE(ui->clearLevel->_root->activeSelf());
    EXPECT_FALSE(ui->failLevel->_root->activeSelf());
}

// ---- cursor ----

class UiCursorTest : public UiManagerTest {
protected:
    UiCursor* cursor = nullptr;
    void SetUp() override {
        UiManagerTest::SetUp();
        cursor = ui->cursor;
    }
    // Call before Initialize(): the tests that expect a visible cursor have the manager in place
    // by then, and without one the cursor's root stays inactive.
    void WithDebugManager() { Data::game->debug = scene.CreateGameObject("Debug").AddComponent<DebugManager>(); }
    /// A frame in which the pointer record reports a press and/or a release at `at` (screen pixels).
    void PointerFrame(bool down, bool up, Vector2 at = {540, 960}) {
        Frame(0.05f, [&] {
            Input::SetMousePosition(at);
            Data::input->justPointerDown = down;
            Data::input->justPointerUp = up;
        });
        // The flags are cleared after the frame so that a press or release lasts exactly one
        // frame, and the next Frame() does not see it again.
        Data::input->justPointerDown = Data::input->justPointerUp = false;
    }
    // Reads the image object's own flag, so the answer does not depend on whether the cursor's
    // root is active.
    bool upShown() const { return cursor->_pointerUpImage->gameObject().activeSelf(); }
    bool downShown() const { return cursor->_pointerDownImage->gameObject().activeSelf(); }
};

TEST_F(UiCursorTest, WithoutTheDebugManagerTheCursorStaysHidden) {
    ui->Initialize();
    EXPECT_FALSE(cursor->_root->activeSelf());
    PointerFrame(true, false);
    EXPECT_EQ(cursor->coroutine(), nullptr);
    EXPECT_FALSE(upShown());
}

TEST_F(UiCursorTest, OpenHandForAFifthOfASecondOfRealTimeThenThePressingHandFollowsThePointer) {
    WithDebugManager();
    ui->Initialize();
    ASSERT_TRUE(cursor->_root->activeInHierarchy());
    EXPECT_FALSE(upShown());
    EXPECT_FALSE(downShown());

    Time::timeScale = 0;  // the cursor runs on real time
    // The position is measured from the middle of the 1080 x 1920 screen: (640, 1010) minus (540,
    // 960) gives the (100, 50) expected below.
    PointerFrame(true, false, {640, 1010});
    EXPECT_TRUE(upShown());
    EXPECT_FALSE(downShown());
    Vector3 at = cursor->_root->transform().localPosition();
    EXPECT_NEAR(at.x, 100, 0.01f);
    EXPECT_NEAR(at.y, 50, 0.01f);

    // 0.05 s frames: the 0.2 s tween reports 1 in the fourth frame and ends in the fifth.
    for (int i = 0; i < 3; ++i) PointerFrame(false, false);
    EXPECT_TRUE(upShown());
    // Fifth frame since the press, so the hands swap here. The pointer also moves to 200 pixels
    // below the middle, which shows that the position is still being followed after the swap.
    PointerFrame(false, false, {540, 760});
    EXPECT_FALSE(upShown());
    EXPECT_TRUE(downShown());
    EXPECT_NEAR(cursor->_root->transform().localPosition().y, -200, 0.01f);

    PointerFrame(false, true);
    EXPECT_FALSE(upShown());
    EXPECT_FALSE(downShown());
    EXPECT_EQ(cursor->coroutine(), nullptr);
}

TEST_F(UiCursorTest, ATouchWithinOneFrameLeavesNoCursor) {
    WithDebugManager();
    ui->Initialize();
    // Press and release arrive together, so the routine must not outlive the frame with a hand
    // left on screen.
    PointerFrame(true, true);
    EXPECT_FALSE(upShown());
    EXPECT_FALSE(downShown());
    EXPECT_EQ(cursor->coroutine(), nullptr);
}

} // namespace
} // namespace ui_test
