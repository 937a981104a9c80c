#pragma once
#include <cstdint>

#include "engine/core/Component.h"

/// Shows one of its direct children (a stage variant of the level) and hides the others.
class LevelStage : public engine::Component {
public:
    /// The child shown, from 0.
    int32_t stageIndex = 0;

    /// Activates only the direct child at `stageIndex`.
    void Set();
    /// Applies Set. The level flow does not call it, so the stage chosen in the template is shown.
    void StartLevel() { Set(); }
};
