#pragma once
#include "engine/core/Component.h"

namespace Tovik {
namespace HyperCasual {
class SystemService;
}

/// The frame-time overlay. (First form: shown and hidden; the measuring comes later.)
class FpsView : public engine::Component {
public:
    HyperCasual::SystemService* systemService = nullptr;
    bool shown = false;

    /// Shows the overlay with `service` as the source of screen size and dpi.
    void Show(HyperCasual::SystemService* service) {
        systemService = service;
        shown = true;
    }
    void Hide() { shown = false; }
};

} // namespace Tovik
