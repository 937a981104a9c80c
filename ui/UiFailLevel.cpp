/*
 * Switches one root object on and off; StartLevel hides it again even if a fail routine was
 * dropped during its wait.
 */
#include "ui/UiFailLevel.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(UiFailLevel) { type.Field("_root", &UiFailLevel::_root); }

void UiFailLevel::Initialize() { Hide(); }
void UiFailLevel::StartLevel() { Hide(); }

engine::Routine UiFailLevel::CoFailLevel() {
    if (_root) _root->SetActive(true);
    co_yield 3.0f;
    Hide();
}

void UiFailLevel::Hide() {
    if (_root) _root->SetActive(false);
}
