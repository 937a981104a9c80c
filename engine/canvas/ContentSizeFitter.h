#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Sizes its own RectTransform to its content: the minimum or preferred size of the layout
/// group or graphic on the same object, per axis. Runs in the layout pass, before that object's
/// layout group places the children.
class ContentSizeFitter final : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    /// Applies the fit along one axis (0 horizontal, 1 vertical).
    void SetLayout(int axis);
};

} // namespace engine
