#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "ui/UiButton.h"

namespace engine {
class Image;
struct Sprite;
class Text;
}

/// The vibration switch of the settings window.
class UiSettingVibrationButton : public UiButton {
public:
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Text> _text;
    std::shared_ptr<const engine::Sprite> _onSprite;
    std::shared_ptr<const engine::Sprite> _offSprite;

    /// Same as SetIcon.
    void OnOpen(bool vibrationEnabled) { SetIcon(vibrationEnabled); }
    /// Shows the on or off sprite and the text "VibrationOn" or "VibrationOff" of the current
    /// language (in Chinese "振动：开启" or "振动：关闭").
    void SetIcon(bool vibrationEnabled);
};
