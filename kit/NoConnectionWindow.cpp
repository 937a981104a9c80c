#include "kit/NoConnectionWindow.h"

#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"

namespace Tovik {

REFLECT_COMPONENT(NoConnectionWindow) { type.Field("torrelanceSeconds", &NoConnectionWindow::torrelanceSeconds); }

namespace {
bool Reachable() { return engine::Device::internetReachability() != engine::Device::NetworkReachability::NotReachable; }
} // namespace

void NoConnectionWindow::ManualUpdate(float deltaTime) {
    if (Reachable()) {
        disconnection = 0;
        _visible = false;
    } else {
        disconnection += deltaTime;
    }
}

bool NoConnectionWindow::TryShow() {
    if (Reachable() || disconnection <= torrelanceSeconds) return false;
    _visible = true;
    return true;
}

engine::Routine NoConnectionWindow::CoTryShow() {
    TryShow();
    while (_visible) co_yield nullptr;
}

} // namespace Tovik
