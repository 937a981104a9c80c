#include "ui/UiSettingCreditButton.h"
#include "ui/UiSettingSoundButton.h"
#include "ui/UiSettingVibrationButton.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(UiSettingSoundButton) { type.Base<UiButton>(); }
REFLECT_COMPONENT(UiSettingVibrationButton) { type.Base<UiButton>(); }
REFLECT_COMPONENT(UiSettingCreditButton) { type.Base<UiButton>(); }

void UiSettingSoundButton::OnOpen(bool soundEnabled) { SetIcon(soundEnabled); }
void UiSettingSoundButton::SetIcon(bool soundEnabled) {}
void UiSettingVibrationButton::SetIcon(bool vibrationEnabled) {}
void UiSettingCreditButton::OnOpen() {}
void UiSettingCreditButton::Show() {}
void UiSettingCreditButton::Hide() {}
void UiSettingCreditButton::SetHeight(float height) {}
