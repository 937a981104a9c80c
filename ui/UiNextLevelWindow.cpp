#include "ui/UiNextLevelWindow.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(UiNextLevelWindow) {
    type.Field("logoShowDuration", &UiNextLevelWindow::logoShowDuration)
        .Field("buttonShowDelay", &UiNextLevelWindow::buttonShowDelay)
        .Field("buttonShowInterval", &UiNextLevelWindow::buttonShowInterval)
        .Field("buttonScaleDuration", &UiNextLevelWindow::buttonScaleDuration)
        .Field("_logoMoveXCurve", &UiNextLevelWindow::_logoMoveXCurve)
        .Field("_logoMoveYCurve", &UiNextLevelWindow::_logoMoveYCurve);
}

engine::Routine UiNextLevelWindow::CoOpen(std::function<void()> onRetry) { co_return; }
engine::Routine UiNextLevelWindow::CoOpenSimpleUi(std::function<void()> onRetry) { co_return; }
engine::Routine UiNextLevelWindow::CoPlayShowAnimation() { co_return; }
