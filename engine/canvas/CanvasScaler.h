#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine {

/// Chooses its Canvas's scale factor from the screen size: constant, or so that the reference
/// resolution fills the screen (matching its width, its height, or a mix of both).
class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};  ///< pixels the layout was designed for (portrait phone)
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;             ///< 0 match the width, 1 the height, between: blend in log space
    float scaleFactor = 1;                    ///< ConstantPixelSize: pixels per canvas unit

    /// The scale factor for a screen of `screenSize` pixels.
    float ComputeScaleFactor(Vector2 screenSize) const;
};

} // namespace engine
