/*
 * Steps to the next language, stores it and rewrites its own label; other localized texts on
 * screen have to be refreshed by the caller.
 */
#include "ui/UiSettingLanguageButton.h"

#include "engine/canvas/Text.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "util/ComponentExtension.h"
#include "util/Localization.h"

REFLECT_COMPONENT(UiSettingLanguageButton) { type.Base<UiButton>(); }

void UiSettingLanguageButton::OnOpen() {
    _text = ComponentExtension::Find<engine::Text>(*this, "Text");
    Show();
}

void UiSettingLanguageButton::Switch() {
    std::string next = Localization::NextLanguage(Localization::Current());
    // Has to come before Show, which reads the label in whatever language is current at that
    // moment.
    Localization::SetLanguage(next);
    engine::PlayerPrefs::SetString(Localization::kPreferenceKey, next);
    engine::PlayerPrefs::Save();
    Show();
}

void UiSettingLanguageButton::Show() {
    if (_text) _text->text = Localization::Get("Language");
}
