#include "engine/canvas/EventSystem.h"

#include "engine/canvas/CanvasSystem.h"
#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/ExecuteEvents.h"
#include "engine/canvas/PointerInput.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

EventSystem::EventSystem(Scene& scene) : _scene(scene) {
    // Events that came before this scene existed belong to someone else.
    const auto& events = PointerInput::events();
    if (!events.empty()) _lastSerial = events.back().serial;
    _lastPosition = PointerInput::position();
    for (int b = 0; b < 3; ++b) _data[b].button = PointerEventData::InputButton(b);
}

EventSystem* EventSystem::current() {
    Scene* s = Scene::active();
    return s ? &s->Service<EventSystem>() : nullptr;
}

bool EventSystem::IsPointerOverGameObject() { return _scene.Service<CanvasSystem>().Raycast(PointerInput::position()).isValid(); }

void EventSystem::PreUpdate() { ProcessPointerEvents(); }

void EventSystem::ProcessPointerEvents() {
    const auto& events = PointerInput::events();
    bool pending = !events.empty() && events.back().serial > _lastSerial;
    if (!pending) return;
    _scene.Service<CanvasSystem>().UpdateLayout();
    // Moves between presses and releases are merged, so handlers see one drag per batch of motion.
    // Copy first: a handler may feed the pointer (tests do) while we walk the list.
    std::vector<PointerInput::Event> batch;
    for (const auto& e : events)
        if (e.serial > _lastSerial) batch.push_back(e);
    _lastSerial = batch.back().serial;
    Vector2 moveTarget = _lastPosition;
    bool moved = false;
    for (const auto& e : batch) {
        if (e.type == PointerInput::Event::Type::Move) {
            moveTarget = e.position;
            moved = true;
            continue;
        }
        ProcessMove(e.position);
        moved = false;
        if (e.type == PointerInput::Event::Type::Down) ProcessPress(e.button, e.position);
        else ProcessRelease(e.button, e.position);
    }
    if (moved) ProcessMove(moveTarget);
}

void EventSystem::MoveButton(PointerEventData& data, Vector2 position) {
    data.delta = position - data.position;
    data.position = position;
    data.pointerId = PointerInput::pointerId();
}

void EventSystem::ProcessMove(Vector2 position) {
    if (position == _lastPosition) return;
    CanvasSystem& canvas = _scene.Service<CanvasSystem>();
    RaycastResult hit = canvas.Raycast(position);
    for (int b = 0; b < 3; ++b) {
        PointerEventData& data = _data[b];
        MoveButton(data, position);
        data.pointerCurrentRaycast = hit;
        if (!_pressed[b] || data.pointerDrag == nullptr) continue;
        data.Reset();
        if (!data.dragging) {
            float threshold = data.useDragThreshold ? pixelDragThreshold : 0;
            if ((data.pressPosition - position).sqrMagnitude() < threshold * threshold) continue;
            ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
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
    RaycastResult hit = _scene.Service<CanvasSystem>().Raycast(position);
    MoveButton(data, position);
    data.delta = {};
    data.Reset();
    data.pressPosition = position;
    data.eligibleForClick = true;
    data.dragging = false;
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
    if (press && press == _lastPressed[button].get() && now - data.clickTime < multiClickTime) ++data.clickCount;
    else data.clickCount = 1;
    data.clickTime = now;
    _lastPressed[button] = press;
    data.pointerPress = press;
    data.rawPointerPress = hitObject;
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hitObject);
}

void EventSystem::ProcessRelease(int button, Vector2 position) {
    if (button < 0 || button >= 3 || !_pressed[button]) return;
    PointerEventData& data = _data[button];
    _pressed[button] = false;
    RaycastResult hit = _scene.Service<CanvasSystem>().Raycast(position);
    MoveButton(data, position);
    data.Reset();
    data.pointerCurrentRaycast = hit;
    _lastPosition = position;

    GameObject* press = data.pointerPress.get();
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.gameObject.get());
    if (press && press == clickTarget && data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.dragging && data.pointerDrag != nullptr)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });

    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
}

} // namespace engine
