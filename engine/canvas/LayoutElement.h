#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Overrides the sizes a layout group or content size fitter reads for this element. A negative
/// value (the default) leaves that size to the element's own content. Canvas units.
class LayoutElement final : public Component {
public:
    bool ignoreLayout = false;   ///< layout groups leave this element where it is
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;    ///< share of the spare room (relative to siblings)
    float flexibleHeight = -1;
};

} // namespace engine
