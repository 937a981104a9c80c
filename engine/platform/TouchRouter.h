#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Vector2.h"

namespace engine {

/// Turns the screen's fingers into the game's input: every finger is a touch, and the first
/// finger down also drives the pointer (mouse button 0 and its position), which the grab hand
/// and the UI follow. Fingers that come down while it is held are touches only, never the
/// pointer, until the first lifts; a touch the system cancels lets the pointer go without a
/// click. Positions are drawable pixels, origin bottom-left.
class TouchRouter {
public:
    void Down(int64_t finger, Vector2 position);
    void Move(int64_t finger, Vector2 position);
    void Up(int64_t finger, Vector2 position);
    /// The system took every touch away (an incoming call, the app sent to the background).
    void CancelAll();

    /// The finger driving the pointer, if one is down.
    std::optional<int64_t> pointerFinger() const { return _pointerFinger; }

private:
    std::optional<int64_t> _pointerFinger;
};

} // namespace engine
