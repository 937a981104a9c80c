/*
 * Checks the flags a button raises for pointer input, frame by frame. SeenInFrame feeds input to
 * one frame and copies the flags from a callback within it, because the three just flags hold for
 * a single frame. The first test's table is one continuous sequence, in which each step starts
 * from the state the step before left, so its order matters.
 */
#include "ui/UiButton.h"

#include "tests/ui/UiTestScene.h"

namespace ui_test {
namespace {

class UiButtonTest : public UiTestScene {
protected:
    UiButton* button = nullptr;
    RectTransform* rect = nullptr;

    void SetUp() override {
        UiTestScene::SetUp();
        GameObject& go = scene.CreateGameObject("Button", &canvasTransform());
        rect = go.AddComponent<RectTransform>();
        rect->sizeDelta = {300, 150};
        go.AddComponent<Image>();
        button = go.AddComponent<UiButton>();
        Frame();
    }

    struct Flags {
        bool justClicked, justPointerDown, justPointerUp, pointerDown;
        bool operator==(const Flags&) const = default;
    };
    /// The flags as an Update of this frame sees them.
    Flags SeenInFrame(const std::function<void()>& input) {
        Flags seen{};
        Frame(1.0f / 60, input, [&] { seen = {button->justClicked, button->justPointerDown, button->justPointerUp, button->pointerDown}; });
        return seen;
    }
};

TEST_F(UiButtonTest, FlagsFollowPressAndReleaseOverFrames) {
    Vector2 on = CentreOf(*rect);
    // Far outside the button, which is only 300 wide, and at the same height.
    Vector2 off{on.x + 1000, on.y};
    struct Step {
        const char* what;
        std::function<void()> input;
        Flags expected;
    };
    // A release counts for the button only if the press began on it: let go elsewhere, it raises
    // justPointerUp without a click, and a press that began elsewhere raises nothing at all.
    const Step steps[] = {
        {"press and release in one frame", [&] { Tap(*rect); }, {true, true, true, false}},
        {"the frame after", {}, {false, false, false, false}},
        {"press", [&] { Press(on); }, {false, true, false, true}},
        {"held", {}, {false, false, false, true}},
        {"release on the button", [&] { Release(on); }, {true, false, true, false}},
        {"idle", {}, {false, false, false, false}},
        {"press again", [&] { Press(on); }, {false, true, false, true}},
        {"release elsewhere: no click", [&] { Input::SetMousePosition(off); Release(off); }, {false, false, true, false}},
        {"press elsewhere", [&] { Press(off); }, {false, false, false, false}},
        {"release elsewhere", [&] { Release(off); }, {false, false, false, false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(SeenInFrame(step.input), step.expected);
    }
}

TEST_F(UiButtonTest, SwitchingTheButtonOffAndOnClearsEveryFlag) {
    Vector2 on = CentreOf(*rect);
    SeenInFrame([&] { Press(on); });
    ASSERT_TRUE(button->pointerDown);

    // SetActive here switches the component, not its object: enabled turns false while the object
    // stays active. A held press is dropped at once, without waiting for a frame.
    button->SetActive(false);
    EXPECT_FALSE(button->pointerDown);
    EXPECT_FALSE(button->enabled());
    EXPECT_TRUE(button->gameObject().activeSelf());
    // A disabled button takes no events, so the release and a new tap raise nothing.
    EXPECT_EQ(SeenInFrame([&] { Release(on); }), (Flags{false, false, false, false}));
    EXPECT_EQ(SeenInFrame([&] { Tap(*rect); }), (Flags{false, false, false, false}));

    button->SetActive(true);
    // The first frame after switching on must show nothing left from the old press; the tap after
    // it shows that the button works again.
    EXPECT_EQ(SeenInFrame({}), (Flags{false, false, false, false}));
    EXPECT_EQ(SeenInFrame([&] { Tap(*rect); }), (Flags{true, true, true, false}));
}

} // namespace
} // namespace ui_test
