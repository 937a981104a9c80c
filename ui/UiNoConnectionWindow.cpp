/*
 * Keeps the window pulsing while the device is offline and ends once it is reachable again.
 */
#include "ui/UiNoConnectionWindow.h"

#include "engine/core/Transform.h"
#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/ManualCoroutine.h"
#include "util/ComponentExtension.h"
#include "util/Tween.h"

REFLECT_COMPONENT(UiNoConnectionWindow) {}

bool UiNoConnectionWindow::HasError() {
    return engine::Device::internetReachability() == engine::Device::NetworkReachability::NotReachable;
}

engine::Routine UiNoConnectionWindow::CoOpen() {
    // CoScale loops forever, so it is stepped by hand; yielding it here would keep the loop below
    // from ever checking the connection.
    ManualCoroutine pulse(CoScale());
    bool open = true;
    while (open) {
        if (!HasError()) open = false;
        // Still runs in the step that finds the connection, so the routine ends one step later.
        pulse.MoveNext();
        co_yield nullptr;
    }
}

engine::Routine UiNoConnectionWindow::CoScale() {
    engine::Ref<engine::Transform> root = ComponentExtension::Find<engine::Transform>(*this, "Root");
    for (;;) {
        co_yield Tween::CoOutBack(0.2f, [root](float v) { if (root) root->SetLocalScale({v, v, v}); }, false);
        co_yield 1.0f;
    }
}
