#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine { class Text; }

/// Shows the number of the level being played.
class LevelUiLevelNumber : public engine::Component {
public:
    engine::Ref<engine::Text> text;

    /// Writes "关卡 {0}" with the stored player level in place of {0}.
    void StartLevel();
};
