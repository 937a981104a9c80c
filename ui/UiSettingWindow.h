#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/flow/UiInterfaces.h"

/// The settings window ("Ui/UiSettingWindow"): sound, vibration and credits. The level loop
/// freezes the game's time while it is open; the window itself runs on real time.
class UiSettingWindow : public UiWindowBase {
public:
    /// Pops the panel in, handles the buttons once per frame until Close, then destroys the window.
    engine::Routine CoOpen() override;
};
