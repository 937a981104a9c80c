/*
 * Binds the button, image and text by name on top of LevelEvent's own fields, and adds no
 * behaviour.
 */
#include "gimmicks/levelevents/LevelUiHart.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/TypeRegistry.h"
#include "ui/UiButton.h"

REFLECT_COMPONENT(LevelUiHart) {
    type.Base<LevelEvent>()
        .Field("likeButton", &LevelUiHart::likeButton)
        .Field("likeImage", &LevelUiHart::likeImage)
        .Field("likeText", &LevelUiHart::likeText);
}
