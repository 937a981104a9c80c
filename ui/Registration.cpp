// Component types of the interface screens: one REGISTER_COMPONENT line per type.
#include "engine/reflect/TypeRegistry.h"
#include "ui/LevelFingerHint.h"
#include "ui/LevelHint.h"
#include "ui/LevelPayoff.h"
#include "ui/LevelUi.h"
#include "ui/LevelUiLevelNumber.h"
#include "ui/LevelUiRetryButton.h"
#include "ui/LevelUiSettingButton.h"
#include "ui/LocalizedText.h"
#include "ui/LogoAnimation.h"
#include "ui/UiButton.h"
#include "ui/UiClearLevel.h"
#include "ui/UiCursor.h"
#include "ui/UiFailLevel.h"
#include "ui/UiHeader.h"
#include "ui/UiLevelError.h"
#include "ui/UiLevelNumber.h"
#include "ui/UiManager.h"
#include "ui/UiNextLevelWindow.h"
#include "ui/UiNoConnectionWindow.h"
#include "ui/UiPraise.h"
#include "ui/UiSettingCreditButton.h"
#include "ui/UiSettingLanguageButton.h"
#include "ui/UiSettingSoundButton.h"
#include "ui/UiSettingVibrationButton.h"
#include "ui/UiSettingWindow.h"

// A component type left out of this list counts as unregistered, and WriteTemplate then refuses an
// object tree that holds one. A new screen component needs its header included above, a
// REFLECT_COMPONENT entry and a line here. UiCurve has no line because it is a plain struct with
// its own Reflect, not a component.
void RegisterUiModule() {
    REGISTER_COMPONENT(LevelFingerHint);
    REGISTER_COMPONENT(LevelHint);
    REGISTER_COMPONENT(LevelPayoff);
    REGISTER_COMPONENT(LevelUi);
    REGISTER_COMPONENT(LevelUiLevelNumber);
    // The REFLECT_COMPONENT entries of this type and the next sit in LevelUi.cpp, beside that of
    // LevelUi.
    REGISTER_COMPONENT(LevelUiRetryButton);
    REGISTER_COMPONENT(LevelUiSettingButton);
    REGISTER_COMPONENT(LocalizedText);
    REGISTER_COMPONENT(LogoAnimation);
    // The lines follow the alphabet, not inheritance: LevelUiRetryButton and LevelUiSettingButton
    // derive from UiButton yet come before it.
    REGISTER_COMPONENT(UiButton);
    REGISTER_COMPONENT(UiClearLevel);
    REGISTER_COMPONENT(UiCursor);
    REGISTER_COMPONENT(UiFailLevel);
    REGISTER_COMPONENT(UiHeader);
    REGISTER_COMPONENT(UiLevelError);
    REGISTER_COMPONENT(UiLevelNumber);
    REGISTER_COMPONENT(UiManager);
    REGISTER_COMPONENT(UiNextLevelWindow);
    REGISTER_COMPONENT(UiNoConnectionWindow);
    REGISTER_COMPONENT(UiPraise);
    REGISTER_COMPONENT(UiSettingCreditButton);
    REGISTER_COMPONENT(UiSettingLanguageButton);
    REGISTER_COMPONENT(UiSettingSoundButton);
    REGISTER_COMPONENT(UiSettingVibrationButton);
    REGISTER_COMPONENT(UiSettingWindow);
}
