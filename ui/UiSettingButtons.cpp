/*
 * Drives the sound, vibration and credit entries of the settings window. The two toggles display a
 * state that is passed in and keep none themselves; both go through ShowSetting. The credit entry
 * takes its rectangle and children in OnOpen, which has to run before Show and Hide have anything
 * to change.
 */
#include "ui/UiSettingCreditButton.h"
#include "ui/UiSettingSoundButton.h"
#include "ui/UiSettingVibrationButton.h"

#include "engine/canvas/ContentSizeFitter.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "util/ComponentExtension.h"
#include "util/Localization.h"

REFLECT_COMPONENT(UiSettingSoundButton) {
    type.Base<UiButton>()
        .Field("_onSprite", &UiSettingSoundButton::_onSprite)
        .Field("_offSprite", &UiSettingSoundButton::_offSprite);
}
REFLECT_COMPONENT(UiSettingVibrationButton) {
    type.Base<UiButton>()
        .Field("_iconImage", &UiSettingVibrationButton::_iconImage)
        .Field("_text", &UiSettingVibrationButton::_text)
        .Field("_onSprite", &UiSettingVibrationButton::_onSprite)
        .Field("_offSprite", &UiSettingVibrationButton::_offSprite);
}
REFLECT_COMPONENT(UiSettingCreditButton) { type.Base<UiButton>(); }

namespace {

// Each target may be null and is skipped on its own, so a button without an icon still gets its
// text.
void ShowSetting(engine::Image* icon, engine::Text* text, bool enabled, const std::shared_ptr<const engine::Sprite>& onSprite,
                 const std::shared_ptr<const engine::Sprite>& offSprite, const std::string& onText, const std::string& offText) {
    if (icon) icon->sprite = enabled ? onSprite : offSprite;
    if (text) text->text = enabled ? onText : offText;
}

void SetShown(engine::Transform* t, bool shown) {
    if (t) t->gameObject().SetActive(shown);
}

} // namespace

// The children are taken before SetIcon, which would otherwise find empty references and show
// nothing.
void UiSettingSoundButton::OnOpen(bool soundEnabled) {
    _iconImage = ComponentExtension::Find<engine::Image>(*this, "Icon");
    _text = ComponentExtension::Find<engine::Text>(*this, "Text");
    SetIcon(soundEnabled);
}

void UiSettingSoundButton::SetIcon(bool soundEnabled) {
    // The texts are looked up on each call, so calling this again after a language change
    // refreshes the wording.
    ShowSetting(_iconImage, _text, soundEnabled, _onSprite, _offSprite, Localization::Get("SoundOn"), Localization::Get("SoundOff"));
}

// The icon and text are registered fields here, not looked up by name, so no earlier OnOpen is
// needed.
void UiSettingVibrationButton::SetIcon(bool vibrationEnabled) {
    ShowSetting(_iconImage, _text, vibrationEnabled, _onSprite, _offSprite, Localization::Get("VibrationOn"), Localization::Get("VibrationOff"));
}

void UiSettingCreditButton::OnOpen() {
    // The cast gives null on an object with a plain Transform; sizing is then skipped, while the
    // two looks still switch.
    _rectTransform = dynamic_cast<engine::RectTransform*>(&transform());
    if (_rectTransform) {
        // Sizes the rectangle directly; unlike SetHeight, this does not lay out the parent list
        // again.
        _rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, kWidth);
        _rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, kCollapsedHeight);
    }
    _buttonRoot = ComponentExtension::Find<engine::Transform>(*this, "ButtonRoot");
    _creditRoot = ComponentExtension::Find<engine::Transform>(*this, "CreditRoot");
    SetShown(_buttonRoot, true);
    SetShown(_creditRoot, false);
}

// Sets fixed states and does not toggle, so a call while already expanded just repeats the same
// size and layout.
void UiSettingCreditButton::Show() {
    SetHeight(kExpandedHeight);
    SetShown(_buttonRoot, false);
    SetShown(_creditRoot, true);
}

void UiSettingCreditButton::Hide() {
    SetHeight(kCollapsedHeight);
    SetShown(_buttonRoot, true);
    SetShown(_creditRoot, false);
}

void UiSettingCreditButton::SetHeight(float height) {
    if (!_rectTransform) return;
    _rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, kWidth);
    _rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
    // Lay the list of settings out again in this frame, so the panel never shows the old sizes.
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    // The search starts at the parent, so a layout group on this button itself is not considered.
    if (auto* group = parent->gameObject().GetComponentInParent<engine::VerticalLayoutGroup>()) {
        group->CalculateLayoutInput(1);
        group->SetLayout(1);
    }
    // Runs after the group, whose layout input has by then been recalculated with the new height.
    if (auto* fitter = parent->gameObject().GetComponentInParent<engine::ContentSizeFitter>()) fitter->SetLayout(1);
}
