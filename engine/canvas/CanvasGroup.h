#pragma once
#include "engine/core/Component.h"

namespace engine {

class GameObject;

/// Settings shared by a UI element and everything below it: an alpha that multiplies down the
/// tree, whether the elements take raycasts, and whether they count as interactable.
class CanvasGroup final : public Component {
public:
    float alpha = 1;              ///< 0..1, multiplied with the groups above unless ignoreParentGroups
    bool interactable = true;     ///< read by controls that can be switched off; events are still delivered
    bool blocksRaycasts = true;   ///< false: nothing below takes pointer events (they fall through)
    bool ignoreParentGroups = false;

    /// The product of the alphas of the enabled groups on `object` and above it.
    static float EffectiveAlpha(const GameObject& object);
    /// Whether every enabled group on `object` and above it blocks raycasts.
    static bool BlocksRaycasts(const GameObject& object);
    /// Whether every enabled group on `object` and above it is interactable.
    static bool Interactable(const GameObject& object);
};

} // namespace engine
