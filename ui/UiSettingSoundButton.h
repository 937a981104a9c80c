#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "ui/UiButton.h"

namespace engine {
class Image;
struct Sprite;
class Text;
}

/// The sound switch of the settings window.
class UiSettingSoundButton : public UiButton {
public:
    std::shared_ptr<const engine::Sprite> _onSprite;
    std::shared_ptr<const engine::Sprite> _offSprite;
    engine::Ref<engine::Image> _iconImage;  ///< child "Icon", taken at OnOpen
    engine::Ref<engine::Text> _text;        ///< child "Text", taken at OnOpen

    /// Takes the icon and the text from the children, then shows `soundEnabled`.
    void OnOpen(bool soundEnabled);
    /// Shows the on or off sprite and the text "SoundOn" or "SoundOff" of the current language
    /// (in Chinese "声音：开启" or "声音：关闭").
    void SetIcon(bool soundEnabled);
};
