#include "ui/UiNoConnectionWindow.h"

#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(UiNoConnectionWindow) {}

bool UiNoConnectionWindow::HasError() {
    return engine::Device::internetReachability() == engine::Device::NetworkReachability::NotReachable;
}

engine::Routine UiNoConnectionWindow::CoOpen() {
    while (HasError()) co_yield nullptr;
}

engine::Routine UiNoConnectionWindow::CoScale() {
    for (;;) co_yield 1.0f;
}
