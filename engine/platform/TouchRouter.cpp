#include "engine/platform/TouchRouter.h"

#include "engine/platform/Input.h"

namespace engine {

namespace {
// Finger ids from the OS are 64-bit; the touch record keeps an int, enough to tell fingers apart.
int TouchId(int64_t finger) { return int(finger & 0x7fffffff); }
} // namespace

void TouchRouter::Down(int64_t finger, Vector2 position) {
    Input::SetTouch(TouchId(finger), Input::TouchPhase::Began, position);
    if (_pointerFinger) return;
    _pointerFinger = finger;
    Input::SetMousePosition(position);
    Input::SetMouseButton(0, true);
}

void TouchRouter::Move(int64_t finger, Vector2 position) {
    Input::SetTouch(TouchId(finger), Input::TouchPhase::Moved, position);
    if (_pointerFinger == finger) Input::SetMousePosition(position);
}

void TouchRouter::Up(int64_t finger, Vector2 position) {
    Input::SetTouch(TouchId(finger), Input::TouchPhase::Ended, position);
    if (_pointerFinger != finger) return;
    _pointerFinger.reset();
    Input::SetMousePosition(position);
    Input::SetMouseButton(0, false);
}

void TouchRouter::CancelAll() {
    _pointerFinger.reset();
    Input::CancelAll();
}

} // namespace engine
