/*
 * Turns pointer events into flags for polling: the handlers raise them only while the button is
 * active and enabled, and LateUpdate lowers the one-frame ones but leaves pointerDown until the
 * release.
 */
#include "ui/UiButton.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"

REFLECT_COMPONENT(UiButton) {}

void UiButton::SetActive(bool active) { SetEnabled(active); }

void UiButton::OnPointerDown(engine::PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    justPointerDown = true;
    pointerDown = true;
}

void UiButton::OnPointerUp(engine::PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    justPointerUp = true;
    pointerDown = false;
}

void UiButton::OnPointerClick(engine::PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    justClicked = true;
    // Every button answers with a click; PlaySe stays silent when sound is off.
    if (Level* level = Data::level.get()) level->PlaySe("Click");
}

void UiButton::OnEnable() { ClearFlags(); }
// OnPointerUp ignores a disabled button, so a press held at this moment would otherwise leave
// pointerDown stuck.
void UiButton::OnDisable() { ClearFlags(); }

void UiButton::LateUpdate() {
    justClicked = false;
    justPointerDown = false;
    justPointerUp = false;
}

void UiButton::ClearFlags() {
    justClicked = justPointerDown = justPointerUp = pointerDown = false;
}
