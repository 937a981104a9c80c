#include "ui/UiManager.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(UiManager) {
    type.Field("header", &UiManager::header)
        .Field("levelUiRoot", &UiManager::levelUiRoot)
        .Field("clearLevel", &UiManager::clearLevel)
        .Field("failLevel", &UiManager::failLevel)
        .Field("cursor", &UiManager::cursor)
        .Field("windowRoot", &UiManager::windowRoot);
}

void UiManager::Initialize() {
    DestroyLevelUi();
    cursor->Initialize();
    clearLevel->Initialize();
    failLevel->Initialize();
}

void UiManager::StartLevel() {
    DestroyLevelUi();
    clearLevel->StartLevel();
    failLevel->StartLevel();
}

engine::Routine UiManager::CoClearLevel(std::function<void()> onRetry) {
    co_yield clearLevel->CoClearLevel(std::move(onRetry));
}

engine::Routine UiManager::CoFailLevel() { co_yield failLevel->CoFailLevel(); }

void UiManager::DestroyLevelUi() {
    if (!levelUiRoot) return;
    for (engine::Transform* child : levelUiRoot->children()) engine::Object::Destroy(&child->gameObject());
}
