#pragma once
#include "engine/core/Ref.h"
#include "ui/UiButton.h"

namespace engine {
class Text;
}

/// The language switch of the settings window: each click moves to the next of the game's
/// languages and keeps the choice as the player's setting.
class UiSettingLanguageButton : public UiButton {
public:
    engine::Ref<engine::Text> _text;  ///< child "Text", taken at OnOpen

    /// Takes the text from the child "Text" and shows the current language.
    void OnOpen();
    /// Switches to the next language, saves the setting and shows it.
    void Switch();
    /// Shows the current language's name.
    void Show();
};
