/*
 * Exposes the level UI's references to templates and prepares the UI at level start, skipping any
 * reference that is unset.
 */
#include "ui/LevelUi.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(LevelUi) {
    // uiRoot is declared in LevelUiBase, hence the base's member pointer.
    type.Field("uiRoot", &LevelUiBase::uiRoot)
        .Field("levelNumber", &LevelUi::levelNumber)
        .Field("retryButton", &LevelUi::retryButton)
        .Field("settingButton", &LevelUi::settingButton);
}
REFLECT_COMPONENT(LevelUiRetryButton) { type.Base<UiButton>(); }
REFLECT_COMPONENT(LevelUiSettingButton) { type.Base<UiButton>(); }

void LevelUi::StartLevel() {
    if (uiRoot) uiRoot->gameObject().SetActive(false);
    if (levelNumber) levelNumber->StartLevel();
}
