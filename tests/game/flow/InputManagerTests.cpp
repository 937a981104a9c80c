/*
 * Sends pointer input through the canvas event system and checks the record that game code reads
 * in each frame. A test passes its presses, moves and releases to InputFrame, which runs the event
 * system, refreshes the record, stores a copy in `frames` and only then runs the updates.
 * One-frame flags are cleared by the end of the frame, so `frames` tells what the game saw, while
 * Data::input and the button show what is left afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/platform/Input.h"
#include "game/flow/FlowTestScene.h"
#include "game/flow/InputManager.h"
#include "ui/UiButton.h"

using engine::Input;
using engine::Vector2;
using engine::Vector3;
using flow_test::FlowTestScene;

namespace {

// The position is set before the button so that the press happens at `p` and not where the pointer
// last was.
void Press(Vector2 p) {
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, true);
}
void Release(Vector2 p) {
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, false);
}
void Move(Vector2 p) { Input::SetMousePosition(p); }

/// A full-screen canvas: the input element first (drawn under everything), then a button in the
/// top-left quarter of the screen. Events go through the real event system.
class InputManagerTest : public FlowTestScene {
protected:
    InputManager* input = nullptr;
    UiButton* button = nullptr;
    std::vector<InputData> frames;  ///< the record as game code saw it in each frame

    void SetUp() override {
        FlowTestScene::SetUp();
        Input::Reset();
        // Fixes the pixel geometry that the tests' coordinates rely on: the button covers x from 0
        // to 540 and y from 960 to 1920, and the input element receives the rest.
        engine::Device::SetScreen(1080, 1920, 440);
        engine::GameObject& canvas = scene.CreateGameObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        input = AddElement(canvas, "InputManager", {0, 0}, {1, 1}).AddComponent<InputManager>();
        button = AddElement(canvas, "Button", {0, 0.5f}, {0.5f, 1}).AddComponent<UiButton>();
        // InputFrame skips the refresh of the record while this is false.
        Data::game->initialized = true;
    }

    void TearDown() override {
        Input::Reset();
        FlowTestScene::TearDown();
    }

    engine::GameObject& AddElement(engine::GameObject& canvas, const char* name, Vector2 anchorMin, Vector2 anchorMax) {
        engine::GameObject& element = scene.CreateGameObject(name, &canvas.transform());
        auto* rect = element.AddComponent<engine::RectTransform>();
        rect->anchorMin = anchorMin;
        rect->anchorMax = anchorMax;
        // With no extra size the element fills exactly the rectangle between its anchors.
        rect->sizeDelta = {0, 0};
        // Alpha 0 keeps the element invisible, yet it still takes pointer hits, as the presses in
        // the tests show.
        element.AddComponent<engine::Image>()->color = engine::Color(1, 1, 1, 0);
        return element;
    }

    /// One frame: the pointer events that arrived before it, the event system, the main manager's refresh
    /// (once start-up has finished), then the other updates and the late updates.
    void InputFrame(const std::function<void()>& events = {}) {
        if (events) events();
        engine::Time::BeginFrame(1.0f / 60);
        // Runs before the refresh so that the record already includes the events that arrived for
        // this frame.
        scene.RunServices(&engine::SceneService::PreUpdate);
        if (Data::game->initialized) input->UpdateEvent();
        // Has to be a copy taken here, because the updates below clear the one-frame flags in the
        // shared record.
        frames.push_back(*Data::input);
        scene.Update();
        scene.LateUpdate();
    }
};

} // namespace

TEST_F(InputManagerTest, APressHeldStillRaisesJustPointerDownInItsFirstFrameOnly) {
    // The point (700, 300) is right of the button and below it, so the input element gets the
    // press.
    InputFrame([] { Press({700, 300}); });
    InputFrame();
    InputFrame();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames[0].justPointerDown);
    EXPECT_FALSE(frames[1].justPointerDown);
    EXPECT_FALSE(frames[2].justPointerDown);
    for (const InputData& f : frames) {
        EXPECT_TRUE(f.pointerDown);
        EXPECT_EQ(f.pointerDownPosition, (Vector3{700, 300, 0}));
        // Equal even in the first frame, so a new press never shows up as a jump from an older
        // pointer position.
        EXPECT_EQ(f.prevPointerDownPosition, f.pointerDownPosition);
    }
    EXPECT_EQ(frames[0].justPointerDownPosition, (Vector3{700, 300, 0}));
    EXPECT_FALSE(Data::input->justPointerDown) << "cleared after the frame's updates";
}

TEST_F(InputManagerTest, AMoveBetweenFramesShowsAsTheDifferenceOfTheTwoPositions) {
    InputFrame([] { Press({700, 300}); });
    InputFrame([] { Move({710, 300}); });
    ASSERT_EQ(frames.size(), 2u);
    Vector3 moved = frames[1].pointerDownPosition - frames[1].prevPointerDownPosition;
    EXPECT_EQ(moved, (Vector3{10, 0, 0}));
    // The press position stays where the press began while the current position moves on.
    EXPECT_EQ(frames[1].justPointerDownPosition, (Vector3{700, 300, 0}));
}

TEST_F(InputManagerTest, PressAndReleaseInOneFrameShowBothFlagsWithThePressAlreadyOver) {
    // Both events arrive before the frame starts. Looking only at the button's state during the
    // frame would find it up and miss the press.
    InputFrame([] {
        Press({700, 300});
        Release({700, 300});
    });
    const InputData& f = frames.at(0);
    EXPECT_TRUE(f.justPointerDown);
    EXPECT_TRUE(f.justPointerUp);
    EXPECT_FALSE(f.pointerDown);
    EXPECT_TRUE(f.clicked);
    EXPECT_EQ(f.clickPosition, (Vector3{700, 300, 0}));
    EXPECT_EQ(f.justPointerUpPosition, (Vector3{700, 300, 0}));

    InputFrame();
    EXPECT_FALSE(frames[1].justPointerUp);
    EXPECT_FALSE(frames[1].clicked);
}

TEST_F(InputManagerTest, ADragRaisesItsOneFrameFlagsAtBeginAndEnd) {
    InputFrame([] { Press({700, 300}); });
    // The 60-pixel move starts the drag, and the begin flag and the lasting drag flag both show in
    // this same frame.
    InputFrame([] { Move({760, 300}); });
    InputFrame([] { Move({800, 320}); });
    InputFrame([] { Release({800, 320}); });
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_FALSE(frames[0].drag);
    EXPECT_TRUE(frames[1].justBeginDrag);
    EXPECT_TRUE(frames[1].drag);
    EXPECT_FALSE(frames[2].justBeginDrag);
    EXPECT_TRUE(frames[2].drag);
    EXPECT_TRUE(frames[3].justEndDrag);
    // The lasting flag is already off in the frame that reports the end, so code that tests only
    // `drag` does not see the release frame.
    EXPECT_FALSE(frames[3].drag);
    EXPECT_TRUE(frames[3].justPointerUp);
    EXPECT_EQ(frames[3].justPointerUpPosition, (Vector3{800, 320, 0}));
}

TEST_F(InputManagerTest, ButtonsAboveTheInputElementTakeTheirPressesAway) {
    // The point (200, 1700) lies inside the button's quarter of the screen, where the button
    // covers the input element.
    InputFrame([] { Press({200, 1700}); });
    EXPECT_FALSE(frames[0].justPointerDown);
    EXPECT_FALSE(frames[0].pointerDown);
    EXPECT_FALSE(button->justPointerDown) << "cleared after the frame";
    // The lasting flag stays on because the press has not been released.
    EXPECT_TRUE(button->pointerDown);
}
