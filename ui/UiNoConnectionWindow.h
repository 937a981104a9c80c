#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/flow/UiInterfaces.h"

/// The window shown between levels while the device is offline ("Ui/UiNoConnectionWindow").
/// Its routine ends once the internet is reachable; the caller destroys the window.
class UiNoConnectionWindow : public UiWindowBase {
public:
    /// True when the platform reports that the internet is not reachable.
    static bool HasError();
    /// Pulses the panel until the internet is reachable.
    engine::Routine CoOpen() override;
    /// The pulse: the panel pops in, then rests 1 s of scaled time, forever.
    engine::Routine CoScale();
};
