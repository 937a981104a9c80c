/*
 * Drives the static Input state with made-up events and checks what a frame sees of them. Events
 * sent between two frames take effect in the next one, so each test sends events, calls NextFrame
 * and then asks. Presses, releases and scrolling last a single frame, while held buttons and the
 * pointer position carry over.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "support/EngineGlobals.h"

using namespace engine;
using Key = Input::KeyCode;

namespace {

class InputTest : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    void SetUp() override {
        // Input is static, so without this, keys held at the end of one test would still be down
        // in the next.
        Input::Reset();
    }
    // Starts the next frame, as the Application does after polling events.
    static void NextFrame() { Time::BeginFrame(1.0f / 60.0f); }
};

TEST_F(InputTest, KeyDownAndUpLastExactlyTheFrameTheEventArrivedIn) {
    Input::SetKey(Key::R, true);
    EXPECT_FALSE(Input::GetKeyDown(Key::R));  // belongs to the frame about to begin
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::R));
    EXPECT_TRUE(Input::GetKey(Key::R));
    EXPECT_TRUE(Input::anyKeyDown());
    NextFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::R));
    // The press is over as an event, but the key stays held until a release arrives.
    EXPECT_TRUE(Input::GetKey(Key::R));
    Input::SetKey(Key::R, true);  // key repeat is not a new press
    NextFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::R));
    Input::SetKey(Key::R, false);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyUp(Key::R));
    EXPECT_FALSE(Input::GetKey(Key::R));
    NextFrame();
    EXPECT_FALSE(Input::GetKeyUp(Key::R));
}

// Both edges are kept although the button is up again by the time the frame begins. If only the
// final state were compared, a quick click would be lost.
TEST_F(InputTest, APressAndReleaseBetweenTwoFramesIsSeenAsBoth) {
    Input::SetMouseButton(0, true);
    Input::SetMouseButton(0, false);
    NextFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, KeysAreFoundByName) {
    // Names ignore case, as "r" and "R" show, and a bare digit means the key in the number row.
    const std::pair<const char*, Key> names[] = {{"r", Key::R}, {"R", Key::R}, {"up", Key::UpArrow}, {"left", Key::LeftArrow},
                                                 {"space", Key::Space}, {"1", Key::Alpha1}, {"F1", Key::F1}, {"left shift", Key::LeftShift}};
    for (auto& [name, key] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Input::KeyFromName(name), key);
    }
    Input::SetKey(Key::UpArrow, true);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown("up"));
    LogCapture log;
    EXPECT_FALSE(Input::GetKey("no such key"));
    // Asked twice on purpose: an unknown name gives false each time, but the error is logged once,
    // not every frame.
    EXPECT_FALSE(Input::GetKey("no such key"));
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
}

TEST_F(InputTest, MouseButtonsAndPositionAndScroll) {
    Input::SetMousePosition({120, 40});
    Input::SetMouseButton(1, true);
    Input::AddScroll({0, 1});
    // Scroll events within a frame add up: 1 + 2 = 3. The next frame without any starts from zero
    // again.
    Input::AddScroll({0, 2});
    NextFrame();
    EXPECT_EQ(Input::mousePosition(), Vector2(120, 40));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    NextFrame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    EXPECT_TRUE(Input::GetMouseButton(1));
    // A button that was never pressed reads as up.
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, TouchesBeginRestMoveAndEnd) {
    // 3 is the finger's id, while GetTouch takes an index into the current touches, so this finger
    // is found at 0.
    Input::SetTouch(3, Input::TouchPhase::Began, {10, 10});
    NextFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, Input::TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    NextFrame();
    // No event came for the finger in this frame, so it rests, but still counts as a touch.
    EXPECT_EQ(Input::GetTouch(0).phase, Input::TouchPhase::Stationary);
    Input::SetTouch(3, Input::TouchPhase::Moved, {14, 13});
    NextFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, Input::TouchPhase::Moved);
    // Measured from where the finger was before: (14 - 10, 13 - 10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(4, 3));
    Input::SetTouch(3, Input::TouchPhase::Ended, {14, 13});
    Input::SetTouch(9, Input::TouchPhase::Moved, {0, 0});  // never went down: ignored
    NextFrame();
    // An ended touch stays listed for one frame so that its end can be seen, and is gone in the
    // next.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, Input::TouchPhase::Ended);
    NextFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

} // namespace
