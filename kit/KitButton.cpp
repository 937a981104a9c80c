/*
 * Forwards canvas clicks to a callback, ignoring them while none is set.
 */
#include "kit/KitButton.h"

#include "engine/reflect/TypeRegistry.h"

namespace Tovik {

REFLECT_COMPONENT(KitButton) {}

void KitButton::OnPointerClick(engine::PointerEventData&) {
    if (onClick) onClick();
}

} // namespace Tovik
