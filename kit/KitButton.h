#pragma once
#include <functional>

#include "engine/canvas/EventHandlers.h"
#include "engine/core/Component.h"

namespace Tovik {

/// A canvas element that runs `onClick` when it is clicked (pressed and released on it).
class KitButton : public engine::Component, public engine::IPointerClickHandler {
public:
    std::function<void()> onClick;
    void OnPointerClick(engine::PointerEventData& eventData) override;
};

} // namespace Tovik
