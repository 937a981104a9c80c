#pragma once
#include "engine/core/Vector3.h"

/// The per-frame pointer record (Data::input), written by InputManager and read by game code once
/// per frame. Flags named `just...` are true during exactly the frame of their event. Positions are
/// screen pixels, origin bottom-left, z = 0.
class InputData {
public:
    bool justPointerDown = false;
    /// A press is held.
    bool pointerDown = false;
    bool justPointerUp = false;
    /// A press and release on the input element was reported this frame.
    bool clicked = false;
    /// Where the last press began.
    engine::Vector3 justPointerDownPosition{};
    /// The pointer this frame: set at a press and refreshed every frame once start-up has finished.
    engine::Vector3 pointerDownPosition{};
    /// The value `pointerDownPosition` had the frame before (equal to it at a press).
    engine::Vector3 prevPointerDownPosition{};
    /// Where the last press ended.
    engine::Vector3 justPointerUpPosition{};
    /// Where the last click was.
    engine::Vector3 clickPosition{};
    bool justBeginDrag = false;
    /// A drag is under way.
    bool drag = false;
    bool justEndDrag = false;
};
