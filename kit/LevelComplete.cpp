/*
 * Exposes the picture reference to the type registry and switches the image on or off, doing
 * nothing when the reference is empty.
 */
#include "kit/LevelComplete.h"

#include "engine/canvas/Image.h"
#include "engine/reflect/TypeRegistry.h"

namespace Tovik {

REFLECT_COMPONENT(LevelComplete) { type.Field("image", &LevelComplete::image); }

void LevelComplete::Show() {
    if (engine::Image* i = image.get()) i->SetEnabled(true);
}

void LevelComplete::Hide() {
    if (engine::Image* i = image.get()) i->SetEnabled(false);
}

} // namespace Tovik
