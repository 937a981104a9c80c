#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class Graphic;
class PointerRaycaster;

/// What a raycast of the pointer hit: the topmost graphic under it, or what a raycaster of the
/// EventSystem reports (Device::screenWidth and the camera's view for a full-screen receiver).
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;    ///< null for a raycaster's hit
    Vector2 screenPosition;  ///< pixels
    const PointerRaycaster* module = nullptr;  ///< the raycaster that reported it; null for a graphic
    float distance = 0;      ///< from the raycaster's camera; the nearest raycaster hit wins
    int index = 0;           ///< its place in the list it was appended to
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    bool isValid() const { return gameObject != nullptr; }
};

/// The state of one pointer as the EventSystem hands it to event handlers. Positions are screen
/// pixels with the origin at the bottom-left corner.
struct PointerEventData {
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    Vector2 position;        ///< where the pointer is
    Vector2 delta;           ///< movement since the previous event of this pointer
    Vector2 pressPosition;   ///< where the current press began
    InputButton button = InputButton::Left;
    int pointerId = -1;      ///< -1 the mouse, 0 and up fingers
    int clickCount = 0;      ///< presses in quick succession on the same element, counted at each click
    double clickTime = 0;    ///< unscaled time of the last click, seconds

    Ref<GameObject> pointerPress;     ///< the element that took the press (receives the up and the click)
    Ref<GameObject> rawPointerPress;  ///< the object the press hit, handler or not
    Ref<GameObject> pointerDrag;      ///< the element that receives drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;     ///< a begin-drag handler may clear it to drag from the first pixel

    /// Marks the event as handled (handlers may check it; delivery does not stop).
    void Use() { _used = true; }
    bool used() const { return _used; }
    void Reset() { _used = false; }

private:
    bool _used = false;
};

} // namespace engine
