#pragma once
#include <functional>
#include <string>

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

/// A small self-contained button for debug panels: its label comes from a callback and a click
/// calls another. Unlike the game's buttons it is wired to callbacks, not polled.
class DebugButton : public engine::Component, public engine::IPointerClickHandler {
public:
    /// The label.
    engine::Ref<engine::Text> text;
    /// The background.
    engine::Ref<engine::Image> bg;
    /// What the label shows; may be empty.
    std::function<std::string()> onRefresh;
    /// Called with this button when it is clicked; may be empty.
    std::function<void(DebugButton&)> onClick;

    /// Shows the result of onRefresh in the label, when both are set.
    void Refresh();
    /// Click from the canvas event system: calls onClick with this button.
    void OnPointerClick(engine::PointerEventData& eventData) override;
};
