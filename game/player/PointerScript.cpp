/*
 * Builds a list of finger frames and plays it into the engine's mouse state, one frame per
 * FeedNext call. Each builder method appends to the end and returns the script for chaining, so a
 * drag, hold or release goes on from where the last frame left the finger. Frames appended after
 * playback has ended are played next.
 */
#include "game/player/PointerScript.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/platform/Input.h"

namespace {

engine::Vector2 ScreenOf(const engine::Camera& camera, engine::Vector3 world) {
    engine::Vector3 screen = camera.WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

} // namespace

PointerScript& PointerScript::Press(engine::Vector2 screen) {
    _frames.push_back({screen, true});
    return *this;
}

PointerScript& PointerScript::DragTo(engine::Vector2 screen, int frames) {
    Frame from = Last();
    // At least one frame, so the division below is valid and the finger does reach the end point.
    frames = std::max(frames, 1);
    for (int i = 1; i <= frames; ++i) {
        // Starts at 1/frames because the start point is already the last frame: 4 frames give
        // 0.25, 0.5, 0.75 and 1.
        float t = float(i) / float(frames);
        _frames.push_back({from.position + (screen - from.position) * t, from.down});
    }
    return *this;
}

PointerScript& PointerScript::Hold(int frames) {
    Frame last = Last();
    for (int i = 0; i < frames; ++i) _frames.push_back(last);
    return *this;
}

PointerScript& PointerScript::Release() {
    _frames.push_back({Last().position, false});
    return *this;
}

PointerScript& PointerScript::PressAt(const engine::Camera& camera, engine::Vector3 world) {
    return Press(ScreenOf(camera, world));
}

PointerScript& PointerScript::DragToWorld(const engine::Camera& camera, engine::Vector3 world, int frames) {
    return DragTo(ScreenOf(camera, world), frames);
}

bool PointerScript::FeedNext() {
    if (finished()) return false;
    const Frame& frame = _frames[size_t(_next++)];
    engine::Input::SetMousePosition(frame.position);
    // Written just on a change, so a held finger is not set down again each frame.
    if (engine::Input::GetMouseButton(0) != frame.down) engine::Input::SetMouseButton(0, frame.down);
    return true;
}
