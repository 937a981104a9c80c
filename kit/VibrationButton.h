#pragma once
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Transform;
struct Sprite;
} // namespace engine

namespace Tovik {

class KitButton;

/// A vibration on/off switch: a click flips it, shows the matching icon and tells `onChange`.
class VibrationButton : public engine::Component {
public:
    engine::Ref<engine::Transform> root;   ///< scaled to 0 to hide the switch
    engine::Ref<KitButton> button;
    engine::Ref<engine::Image> iconImage;
    std::shared_ptr<const engine::Sprite> onSprite;
    std::shared_ptr<const engine::Sprite> offSprite;
    std::function<void(bool)> onChange;
    bool on = false;

    /// Replaces the button's click handler with the switch, shows or hides it and sets the state.
    void ManunalStart(bool initialState, bool visible, std::function<void(bool)> onChange);
    /// What a click does: flip, update the icon, call onChange.
    void Toggle();

private:
    void UpdateIcon();
};

} // namespace Tovik
