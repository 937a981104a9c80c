#pragma once
#include "ui/UiButton.h"

/// The level's retry button; the level routine polls its flags.
class LevelUiRetryButton : public UiButton {
public:
    void Initialize() {}
    void StartLevel() {}
};
