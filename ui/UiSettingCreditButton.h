#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "ui/UiButton.h"

namespace engine { class RectTransform; }

/// The credits entry of the settings window: a button label that expands into the credit text.
class UiSettingCreditButton : public UiButton {
public:
    /// Collapsed size (canvas units).
    static constexpr float kWidth = 800, kCollapsedHeight = 100, kExpandedHeight = 300;

    /// Takes the own rectangle and the two looks, and collapses.
    void OnOpen();
    /// Expands to the credit text.
    void Show();
    /// Collapses to the button label.
    void Hide();

    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Ref<engine::Transform> _buttonRoot;  ///< child "ButtonRoot"
    engine::Ref<engine::Transform> _creditRoot;  ///< child "CreditRoot"

private:
    void SetHeight(float height);
};
