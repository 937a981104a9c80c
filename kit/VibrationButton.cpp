/*
 * Turns a button into an on/off switch. ManunalStart stores the listener, routes clicks to Toggle,
 * shows or hides the root and sets the first state; Toggle and ManunalStart both redraw the icon
 * through UpdateIcon.
 */
#include "kit/VibrationButton.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Sprite.h"
#include "engine/core/Transform.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "kit/KitButton.h"

namespace Tovik {

REFLECT_COMPONENT(VibrationButton) {
    type.Field("root", &VibrationButton::root)
        .Field("button", &VibrationButton::button)
        .Field("iconImage", &VibrationButton::iconImage)
        .Field("onSprite", &VibrationButton::onSprite)
        .Field("offSprite", &VibrationButton::offSprite)
        .Field("on", &VibrationButton::on);
}

void VibrationButton::ManunalStart(bool initialState, bool visible, std::function<void(bool)> onChangeHandler) {
    onChange = std::move(onChangeHandler);
    // The handler captures this component's handle, not its address, so a destroyed switch is never called.
    engine::Ref<VibrationButton> self(this);
    if (KitButton* b = button.get()) b->onClick = [self] {
        if (VibrationButton* s = self.get()) s->Toggle();
    };
    // This overwrites whatever scale the root had, so a visible switch ends up at scale one.
    if (engine::Transform* r = root.get()) r->SetLocalScale(visible ? engine::Vector3::one : engine::Vector3::zero);
    // The starting state is set without calling onChange; the listener hears only of toggles.
    on = initialState;
    UpdateIcon();
}

void VibrationButton::Toggle() {
    on = !on;
    UpdateIcon();
    // Called last, so a listener reading the switch sees the new state.
    if (onChange) onChange(on);
}

void VibrationButton::UpdateIcon() {
    if (engine::Image* icon = iconImage.get()) icon->sprite = on ? onSprite : offSprite;
}

} // namespace Tovik
