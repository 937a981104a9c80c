/*
 * Forwards the level flow's calls to the screens, each guarded so that an unset reference skips
 * just that screen. Initialize and StartLevel both empty the level UI first. The two routines
 * yield the screen's own routine and so end when it ends.
 */
#include "ui/UiManager.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(UiManager) {
    type.Field("header", &UiManager::header)
        .Field("levelUiRoot", &UiManagerBase::levelUiRoot)
        .Field("clearLevel", &UiManager::clearLevel)
        .Field("failLevel", &UiManager::failLevel)
        .Field("cursor", &UiManager::cursor)
        .Field("windowRoot", &UiManagerBase::windowRoot);
}

// A scene without one of the screens is malformed, but the game goes on without that screen.
void UiManager::Initialize() {
    DestroyLevelUi();
    if (cursor) cursor->Initialize();
    if (clearLevel) clearLevel->Initialize();
    if (failLevel) failLevel->Initialize();
}

void UiManager::StartLevel() {
    DestroyLevelUi();
    if (clearLevel) clearLevel->StartLevel();
    if (failLevel) failLevel->StartLevel();
}

// Without a clear screen the routine ends at once and onRetry is dropped without being called.
engine::Routine UiManager::CoClearLevel(std::function<void()> onRetry) {
    if (clearLevel) co_yield clearLevel->CoClearLevel(std::move(onRetry));
}

engine::Routine UiManager::CoFailLevel() {
    if (failLevel) co_yield failLevel->CoFailLevel();
}

void UiManager::DestroyLevelUi() {
    if (!levelUiRoot) return;
    for (engine::Transform* child : levelUiRoot->children()) engine::Object::Destroy(&child->gameObject());
}
