#include "ui/UiClearLevel.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(UiClearLevel) { type.Field("_root", &UiClearLevel::_root); }

void UiClearLevel::Initialize() { Hide(); }
void UiClearLevel::StartLevel() { Hide(); }

engine::Routine UiClearLevel::CoClearLevel(std::function<void()> onRetry) {
    if (_root) _root->SetActive(true);
    co_yield nullptr;
    Hide();
}

void UiClearLevel::Hide() {
    if (_root) _root->SetActive(false);
}
