/*
 * Turns the frame's mouse state into calls on UI handlers, with separate state for each button in
 * _data and _pressed. ProcessPointerEvents skips idle frames, refreshes the layout, then handles
 * motion before presses and releases. ProcessPress chooses the press and drag targets and stores
 * them; ProcessMove and ProcessRelease deliver to those stored targets, not to whatever lies under
 * the pointer by then, and a release clears them. All three steps update _lastPosition, so the
 * same motion is not handled twice.
 */
#include "engine/canvas/EventSystem.h"

#include "engine/canvas/CanvasSystem.h"
#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/ExecuteEvents.h"
#include "engine/canvas/PointerRaycaster.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"

namespace engine {

EventSystem::EventSystem(Scene& scene) : _scene(scene) {
    // Starting from the current position keeps the first frame from counting as motion.
    _lastPosition = Input::mousePosition();
    for (int b = 0; b < 3; ++b) _data[b].button = PointerEventData::InputButton(b);
}

EventSystem* EventSystem::current() {
    Scene* s = Scene::active();
    return s ? &s->Service<EventSystem>() : nullptr;
}

// Asks the canvases only, so an object that just a PointerRaycaster would find does not count.
bool EventSystem::IsPointerOverGameObject() { return _scene.Service<CanvasSystem>().Raycast(Input::mousePosition()).isValid(); }

void EventSystem::PreUpdate() { ProcessPointerEvents(); }

void EventSystem::AddRaycaster(PointerRaycaster& raycaster) {
    // Removing first prevents a duplicate entry; adding a raycaster again moves it to the end of
    // the list.
    RemoveRaycaster(raycaster);
    _raycasters.emplace_back(raycaster);
}

void EventSystem::RemoveRaycaster(PointerRaycaster& raycaster) {
    std::erase_if(_raycasters, [&](const Ref<PointerRaycaster>& r) { return r.get() == &raycaster || r.get() == nullptr; });
}

RaycastResult EventSystem::Raycast(Vector2 position) {
    RaycastResult hit = _scene.Service<CanvasSystem>().Raycast(position);
    // A canvas hit hides everything behind it, so the raycasters are asked only when the canvases
    // miss.
    if (hit.isValid() || _raycasters.empty()) return hit;
    PointerEventData pointer;
    pointer.position = position;
    _raycasterHits.clear();
    // By index: a raycaster enabled while the others are asked joins the list.
    for (size_t i = 0; i < _raycasters.size(); ++i)
        if (PointerRaycaster* raycaster = _raycasters[i].get(); raycaster && raycaster->isActiveAndEnabled())
            raycaster->Raycast(pointer, _raycasterHits);
    // The strict comparison keeps the earlier of two equal hits: distances 5, 3, 3 pick the first
    // 3.
    const RaycastResult* nearest = nullptr;
    for (const RaycastResult& candidate : _raycasterHits)
        if (candidate.isValid() && (!nearest || candidate.distance < nearest->distance)) nearest = &candidate;
    return nearest ? *nearest : hit;
}

void EventSystem::ProcessPointerEvents() {
    // A second call in the same frame would deliver the same button changes again.
    if (_processedFrame == Time::frameCount) return;
    _processedFrame = Time::frameCount;
    Vector2 position = Input::mousePosition();
    bool anyChange = position != _lastPosition;
    for (int b = 0; b < 3; ++b)
        anyChange = anyChange || Input::GetMouseButtonDown(b) || Input::GetMouseButtonUp(b) || _pressed[b];
    if (!anyChange) return;
    _scene.Service<CanvasSystem>().UpdateLayout();

    // Motion first: a press held from before drags up to here, and a release lands where the pointer is.
    ProcessMove(position);
    for (int b = 0; b < 3; ++b) {
        bool down = Input::GetMouseButtonDown(b), up = Input::GetMouseButtonUp(b), held = Input::GetMouseButton(b);
        if (down && up) {
            // Both within one frame: held now means it was let go and pressed again, else pressed and let go.
            if (held) {
                ProcessRelease(b, position);
                ProcessPress(b, position);
            } else {
                ProcessPress(b, position);
                ProcessRelease(b, position);
            }
        } else if (down) {
            ProcessPress(b, position);
        } else if (up) {
            ProcessRelease(b, position);
        }
    }
}

void EventSystem::MoveButton(PointerEventData& data, Vector2 position) {
    // Must come before the position is overwritten: from (100, 50) to (103, 54) the delta is (3,
    // 4).
    data.delta = position - data.position;
    data.position = position;
    data.pointerId = -1;  // the mouse, which the first finger also drives
}

void EventSystem::ProcessMove(Vector2 position) {
    if (position == _lastPosition) return;
    RaycastResult hit = Raycast(position);
    for (int b = 0; b < 3; ++b) {
        PointerEventData& data = _data[b];
        MoveButton(data, position);
        data.pointerCurrentRaycast = hit;
        // Buttons that are not pressed have had their position and hit updated by now, and need
        // nothing more.
        if (!_pressed[b] || data.pointerDrag == nullptr) continue;
        data.Reset();
        if (!data.dragging) {
            float threshold = data.useDragThreshold ? pixelDragThreshold : 0;
            // Distance is measured from where the press began, not from the last frame. With a
            // threshold of 10, a move of (6, 7) gives 85 against 100 and waits, while (6, 8) gives
            // 100 and starts the drag.
            if ((data.pressPosition - position).sqrMagnitude() < threshold * threshold) continue;
            ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            // Set after OnBeginDrag, so that handler still sees dragging as false.
            data.dragging = true;
        }
        // Dragging something other than what took the press ends that press without a click.
        if (data.pointerPress != data.pointerDrag) {
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
        ExecuteEvents::Execute<IDragHandler>(data.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
    _lastPosition = position;
}

void EventSystem::ProcessPress(int button, Vector2 position) {
    if (button < 0 || button >= 3) return;
    PointerEventData& data = _data[button];
    RaycastResult hit = Raycast(position);
    MoveButton(data, position);
    data.delta = {};
    data.Reset();
    data.pressPosition = position;
    data.eligibleForClick = true;
    data.dragging = false;
    // Set before the handlers run, so OnPointerDown can turn the threshold off for this press; the
    // drag then begins with the first movement.
    data.useDragThreshold = true;
    data.pointerCurrentRaycast = hit;
    data.pointerPressRaycast = hit;
    _pressed[button] = true;
    _lastPosition = position;

    GameObject* hitObject = hit.gameObject.get();
    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hitObject, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An element that only takes clicks still owns the press, so its click can follow.
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hitObject);
    float now = Time::unscaledTime;
    // The interval runs from the previous press on this button, not from the first of the series.
    // With 0.3 seconds allowed, presses on one element at 1.0, 1.2 and 1.6 count 1, 2, 1.
    if (press && press == _lastPressed[button].get() && now - data.clickTime < multiClickTime) ++data.clickCount;
    else data.clickCount = 1;
    data.clickTime = now;
    _lastPressed[button] = press;
    // Stored after OnPointerDown has run, so that handler does not yet find the new targets in its
    // data.
    data.pointerPress = press;
    data.rawPointerPress = hitObject;
    // Looked up separately from the press target, so a press can belong to a button while the drag
    // goes to a list around it.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hitObject);
}

void EventSystem::ProcessRelease(int button, Vector2 position) {
    // A release whose press was not processed here has no target and is dropped.
    if (button < 0 || button >= 3 || !_pressed[button]) return;
    PointerEventData& data = _data[button];
    _pressed[button] = false;
    RaycastResult hit = Raycast(position);
    MoveButton(data, position);
    data.Reset();
    data.pointerCurrentRaycast = hit;
    _lastPosition = position;

    GameObject* press = data.pointerPress.get();
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Resolved upwards from what is under the pointer now, so releasing over a different child of
    // the pressed element still clicks it. A drag handled by the pressed element itself leaves the
    // click eligible.
    GameObject* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.gameObject.get());
    if (press && press == clickTarget && data.eligibleForClick && !Input::GetMouseButtonCanceled(button))
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    // The end of a drag is reported last, after pointer-up and any click.
    if (data.dragging && data.pointerDrag != nullptr)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });

    // Cleared only once the handlers have run, since they read these fields; a leftover drag
    // target must not reach the next press.
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
}

} // namespace engine
