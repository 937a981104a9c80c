#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

/// The keyboard, mouse and touch state of the current frame, fed by the window's event poll (and
/// by tests). Positions are pixels of the drawable with the origin at the bottom-left. The mouse is
/// the primary touch: on a touch screen the first finger also moves the mouse and presses its
/// left button. "Down" and "up" queries are true during exactly the frame the event arrived in:
/// events that arrive between frames (the window polls at the start of a frame, tests inject
/// before running one) belong to the next frame to begin. Main thread only.
class Input {
public:
    enum class KeyCode {
        None,
        A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
        Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
        Space, Return, Escape, Backspace, Tab, Delete,
        UpArrow, DownArrow, LeftArrow, RightArrow,
        LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
        F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
        Minus, Equals, Comma, Period, Slash, BackQuote,
        Count
    };
    enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
    struct Touch {
        int fingerId = 0;
        Vector2 position;        ///< pixels, origin bottom-left
        Vector2 deltaPosition;   ///< movement since the last frame, pixels
        TouchPhase phase = TouchPhase::Began;
    };

    // ---- keyboard ----
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// By name: "a", "1", "space", "return", "escape", "up", "down", "left", "right",
    /// "left shift", "f1" ... (case does not matter). An unknown name is an error, logged once.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    /// The key of a name, or None.
    static KeyCode KeyFromName(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    // ---- mouse (0 left, 1 right, 2 middle) ----
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Wheel movement this frame (y positive away from the user).
    static Vector2 mouseScrollDelta();

    // ---- touches ----
    static int touchCount();
    /// The touch at `index` (0 .. touchCount() - 1), in the order the fingers went down.
    static Touch GetTouch(int index);

    // ---- feeding (the window; tests) ----
    static void SetKey(KeyCode key, bool down);
    static void SetMousePosition(Vector2 position);
    static void SetMouseButton(int button, bool down);
    static void AddScroll(Vector2 delta);
    /// A finger went down (Began), moved (Moved), or lifted (Ended / Canceled).
    static void SetTouch(int fingerId, TouchPhase phase, Vector2 position);
    /// Releases everything and forgets all events (a new window, a test).
    static void Reset();
    /// The system took the pointer away (the app went to the background, a call came in): every
    /// key and button is let go and every touch ends as Canceled, so nothing stays held or
    /// "just pressed" across the interruption. A button let go this way reads as up in the next
    /// frame but is not a click (GetMouseButtonCanceled).
    static void CancelAll();
    /// Whether `button` went up in this frame because of CancelAll rather than a release.
    static bool GetMouseButtonCanceled(int button);

    // ---- haptics ----
    /// Rumbles the connected game controllers: motor strengths 0..1 for `seconds`. False when none
    /// rumbled (no controller, or no window). The request is recorded either way.
    static bool Rumble(float lowFrequency, float highFrequency, float seconds);
    struct RumbleRequest {
        float lowFrequency = 0, highFrequency = 0, seconds = 0;
        int count = 0;  ///< requests so far
    };
    static const RumbleRequest& lastRumble();
    /// Set by the window: makes the controllers rumble; returns whether any did.
    static void SetRumbleHandler(std::function<bool(float, float, float)> handler);
};

} // namespace engine
