#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine { class Text; }

/// The header bar of the UI canvas. No code writes its text.
class UiHeader : public engine::Component {
public:
    engine::Ref<engine::Text> text;

    /// Called once at start-up; nothing to prepare.
    void Initialize() {}
};
