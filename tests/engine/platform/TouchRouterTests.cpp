/*
 * Checks how finger events become both touches and a single mouse pointer. The router passes each
 * finger on to the static Input state, and lets one of them also drive the mouse position and
 * button 0. Events are sent through the router, NextFrame makes them visible, and the results are
 * read from Input.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/TouchRouter.h"

using namespace engine;

namespace {

class TouchRouterTest : public testing::Test {
protected:
    TouchRouter router;
    void SetUp() override {
        Time::Reset();
        Input::Reset();
    }
    // The router writes to static state, so touches left by a test are cleared for whatever runs
    // next.
    void TearDown() override { Input::Reset(); }
    /// Begins the next frame, where the events sent so far are seen.
    void NextFrame() { Time::BeginFrame(1.0f / 60); }
};

TEST_F(TouchRouterTest, TheFirstFingerDrivesThePointerAndOthersAreOnlyTouches) {
    router.Down(11, {100, 200});
    NextFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 200}));

    router.Down(12, {400, 800});
    router.Move(12, {410, 810});
    // Sent after the second finger's move, yet both arrive in the same frame, and only this one
    // counts for the pointer.
    router.Move(11, {120, 230});
    NextFrame();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::mousePosition(), (Vector2{120, 230})) << "the second finger never moves the pointer";
    EXPECT_TRUE(Input::GetMouseButton(0));

    router.Up(12, {410, 810});
    NextFrame();
    EXPECT_TRUE(Input::GetMouseButton(0)) << "lifting the second finger lets nothing go";

    router.Up(11, {130, 240});
    NextFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // No finger takes over by itself: the pointer is free until a new one comes down.
    EXPECT_FALSE(router.pointerFinger());

    // With the first finger up, the next finger down takes the pointer.
    router.Down(13, {50, 60});
    NextFrame();
    EXPECT_EQ(router.pointerFinger(), 13);
    EXPECT_EQ(Input::mousePosition(), (Vector2{50, 60}));
}

TEST_F(TouchRouterTest, ACancelledTouchLetsThePointerGoWithoutAClick) {
    router.Down(21, {10, 10});
    router.Down(22, {20, 20});
    NextFrame();
    router.CancelAll();
    NextFrame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // A cancelled button also reports up, so code that acts on a release has to ask this as well
    // to tell a click from a cancel.
    EXPECT_TRUE(Input::GetMouseButtonCanceled(0));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, Input::TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, Input::TouchPhase::Canceled);
    // A lift arriving late for a cancelled finger changes nothing.
    router.Up(21, {10, 10});
    NextFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

} // namespace
