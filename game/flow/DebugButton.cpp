/*
 * Pulls the label text on request and forwards clicks with the button itself, so a handler can
 * call Refresh on it.
 */
#include "game/flow/DebugButton.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(DebugButton) { type.Field("text", &DebugButton::text).Field("bg", &DebugButton::bg); }

void DebugButton::Refresh() {
    if (onRefresh && text) text->text = onRefresh();
}

void DebugButton::OnPointerClick(engine::PointerEventData&) {
    if (onClick) onClick(*this);
}
