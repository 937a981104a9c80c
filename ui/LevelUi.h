#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/flow/UiInterfaces.h"
#include "ui/LevelUiLevelNumber.h"
#include "ui/LevelUiRetryButton.h"
#include "ui/LevelUiSettingButton.h"

/// Root of the per-level UI ("Ui/LevelUi"), one instance per level under UiManager::levelUiRoot.
class LevelUi : public LevelUiBase {
public:
    // uiRoot: see LevelUiBase.
    engine::Ref<LevelUiLevelNumber> levelNumber;
    engine::Ref<LevelUiRetryButton> retryButton;
    engine::Ref<LevelUiSettingButton> settingButton;

    /// Called once the level UI is instantiated: hides `uiRoot`, then shows the level number.
    void StartLevel() override;
    bool RetryClicked() const override { return retryButton && retryButton->justClicked; }
    bool SettingClicked() const override { return settingButton && settingButton->justClicked; }
};
