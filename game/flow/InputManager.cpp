/*
 * Translates pointer events into flags and positions in the shared record, which game code polls.
 * An event raises its flag when it arrives, UpdateEvent shifts the current position into the
 * previous one, and LateUpdate lowers the one-frame flags once the readers have run. The held
 * states pointerDown and drag are left alone there and end with their own up or end event.
 */
#include "game/flow/InputManager.h"

#include "engine/canvas/EventSystem.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/platform/Input.h"
#include "game/flow/Data.h"

REFLECT_COMPONENT(InputManager) {}

namespace {
engine::Vector3 PointerPosition() {
    engine::Vector2 p = engine::Input::mousePosition();
    return {p.x, p.y, 0};
}
} // namespace

void InputManager::Awake() { scene().Service<engine::EventSystem>(); }

// Without the records (before start-up, or after a test dropped them) there is nowhere to note
// an event, so it is dropped.

void InputManager::UpdateEvent() {
    InputData* input = Data::input.get();
    if (!input) return;
    // The old position has to be saved before it is overwritten, so that the difference of the two
    // is this frame's movement.
    input->prevPointerDownPosition = input->pointerDownPosition;
    input->pointerDownPosition = PointerPosition();
}

void InputManager::OnPointerDown(engine::PointerEventData&) {
    InputData* input = Data::input.get();
    if (!input) return;
    engine::Vector3 position = PointerPosition();
    input->justPointerDown = true;
    input->justPointerDownPosition = position;
    input->pointerDownPosition = position;
    // Previous and current start out equal, so a new press shows no jump from where the pointer
    // was before.
    input->prevPointerDownPosition = position;
    input->pointerDown = true;
}

void InputManager::OnPointerClick(engine::PointerEventData&) {
    InputData* input = Data::input.get();
    if (!input) return;
    input->clicked = true;
    input->clickPosition = PointerPosition();
}

void InputManager::OnPointerUp(engine::PointerEventData&) {
    InputData* input = Data::input.get();
    if (!input) return;
    input->justPointerUp = true;
    input->justPointerUpPosition = PointerPosition();
    // The held state falls at once while justPointerUp stays raised until LateUpdate, so readers
    // see the release with no press held.
    input->pointerDown = false;
}

void InputManager::OnBeginDrag(engine::PointerEventData&) {
    InputData* input = Data::input.get();
    if (!input) return;
    input->justBeginDrag = true;
    input->drag = true;
}

void InputManager::OnDrag(engine::PointerEventData&) {}

void InputManager::OnEndDrag(engine::PointerEventData&) {
    InputData* input = Data::input.get();
    if (!input) return;
    input->drag = false;
    input->justEndDrag = true;
}

void InputManager::LateUpdate() {
    InputData* input = Data::input.get();
    if (!input) return;
    input->justPointerDown = false;
    input->justPointerUp = false;
    input->clicked = false;
    input->justBeginDrag = false;
    input->justEndDrag = false;
}
