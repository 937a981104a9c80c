#include "ui/UiCursor.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(UiCursor) {
    type.Field("_root", &UiCursor::_root).Field("_pointerUpDuration", &UiCursor::_pointerUpDuration);
}

void UiCursor::Initialize() {}
void UiCursor::SetRoot(bool active) {
    if (_root) _root->SetActive(active);
}
engine::Routine UiCursor::CoCursor() { co_return; }
void UiCursor::Update() {}
void UiCursor::PlaceAtPointer() {}
