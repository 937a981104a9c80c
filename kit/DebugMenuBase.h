#pragma once
#include "engine/core/Component.h"

namespace Tovik {
namespace HyperCasual {
class SystemService;
}

/// The hidden debug menu. (First form: the calls the service makes; the menu itself comes later.)
class DebugMenuBase : public engine::Component {
public:
    HyperCasual::SystemService* systemService = nullptr;

    /// Wires the menu to `service` and hides it.
    virtual void ManualStart(HyperCasual::SystemService* service) { systemService = service; }
    virtual void Show() {}
    virtual void Hide() {}
    virtual void UpdateResolutionText() {}
};

} // namespace Tovik
