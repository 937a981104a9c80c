#include "ui/UiSettingWindow.h"

#include "ui/UiSettingCreditButton.h"
#include "ui/UiSettingSoundButton.h"
#include "ui/UiSettingVibrationButton.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(UiSettingWindow) {}

engine::Routine UiSettingWindow::CoOpen() { co_return; }
