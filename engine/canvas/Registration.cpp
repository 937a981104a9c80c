// Component types and resource loaders of the canvas module: one REGISTER_COMPONENT line per type.
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/ContentSizeFitter.h"
#include "engine/canvas/Font.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutElement.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

// Makes the canvas module known to the engine: first the loaders that turn files into sprites and
// fonts, then the component types, one macro line each in alphabetical order. Graphic has its own
// line although Text is built on it, so a base type's line does not stand in for that of a derived
// type.
void RegisterCanvasModule() {
    Sprite::RegisterLoader();
    Font::RegisterLoader();
    REGISTER_COMPONENT(Canvas);
    REGISTER_COMPONENT(CanvasGroup);
    REGISTER_COMPONENT(CanvasScaler);
    REGISTER_COMPONENT(ContentSizeFitter);
    REGISTER_COMPONENT(Graphic);
    REGISTER_COMPONENT(HorizontalLayoutGroup);
    REGISTER_COMPONENT(HorizontalOrVerticalLayoutGroup);
    REGISTER_COMPONENT(Image);
    REGISTER_COMPONENT(LayoutElement);
    REGISTER_COMPONENT(LayoutGroup);
    REGISTER_COMPONENT(RectTransform);
    REGISTER_COMPONENT(Text);
    REGISTER_COMPONENT(VerticalLayoutGroup);
}

} // namespace engine
