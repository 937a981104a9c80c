#pragma once
#include "ui/UiButton.h"

/// The level's settings button; the level routine opens the settings window on its click.
class LevelUiSettingButton : public UiButton {
public:
    void Initialize() {}
    void StartLevel() {}
};
