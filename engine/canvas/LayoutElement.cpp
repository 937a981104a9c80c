/*
 * Registers the layout override fields with the type registry under their member names; the
 * component has no behaviour here and only holds values for layout code to read.
 */
#include "engine/canvas/LayoutElement.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(LayoutElement) {
    type.Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

} // namespace engine
