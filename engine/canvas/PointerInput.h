#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

/// The state of the primary pointer (the mouse, or the first finger), in screen pixels with the
/// origin at the bottom-left corner. The window host writes it as OS events arrive; tests drive it
/// directly. The EventSystem reads this frame's events in order, so a press and a release that
/// both land within one frame are both delivered. Main thread only.
class PointerInput {
public:
    /// One change of the pointer, in arrival order.
    struct Event {
        enum class Type { Down, Up, Move };
        Type type = Type::Move;
        Vector2 position;
        int button = 0;       ///< 0 left (or the finger), 1 right, 2 middle
        uint64_t serial = 0;  ///< increases by one per event over the whole run
    };

    /// Where the pointer is now.
    static Vector2 position();
    /// Whether `button` is held now.
    static bool pressed(int button = 0);
    /// A press of `button` began during this frame.
    static bool downThisFrame(int button = 0);
    /// A press of `button` ended during this frame.
    static bool upThisFrame(int button = 0);
    /// Pointer id of the events: -1 for the mouse, 0 for the first finger.
    static int pointerId();
    /// Events since the last BeginFrame, oldest first.
    static const std::vector<Event>& events();

    // ---- writers: the window host and tests ----
    /// Starts a frame: forgets last frame's events and per-frame flags (the host calls it before polling).
    static void BeginFrame();
    static void Press(Vector2 position, int button = 0);
    static void Release(Vector2 position, int button = 0);
    static void Move(Vector2 position);
    /// Marks the source of the next events (-1 mouse, 0 finger).
    static void SetPointerId(int id);
    /// Back to a released pointer at the origin with no events (tests).
    static void Reset();
};

} // namespace engine
