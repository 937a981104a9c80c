#include "ui/UiButton.h"

#include "engine/reflect/TypeRegistry.h"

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
}

void UiButton::OnEnable() { ClearFlags(); }
void UiButton::OnDisable() { ClearFlags(); }

void UiButton::LateUpdate() {
    justClicked = false;
    justPointerDown = false;
    justPointerUp = false;
}

void UiButton::ClearFlags() {
    justClicked = justPointerDown = justPointerUp = pointerDown = false;
}
