/*
 * Sets an object's own size along one axis to the minimum or preferred size that LayoutRebuilder
 * reports for it.
 */
#include "engine/canvas/ContentSizeFitter.h"

#include "engine/canvas/LayoutRebuilder.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(ContentSizeFitter) {
    type.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::SetLayout(int axis) {
    auto* rt = RectTransform::Of(&transform());
    if (!rt) return;
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    // The axes are decided separately, so a fitter can follow its preferred height and leave its
    // width untouched.
    if (mode == FitMode::Unconstrained) return;
    float size = mode == FitMode::MinSize ? LayoutRebuilder::GetMinSize(*rt, axis) : LayoutRebuilder::GetPreferredSize(*rt, axis);
    rt->SetSizeFields(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size, rt->parentRect());
}

} // namespace engine
