/*
 * Turns a screen size into pixels per canvas unit, either as a fixed factor or by combining the
 * width and height ratios to the reference resolution.
 */
#include "engine/canvas/CanvasScaler.h"

#include <cmath>

#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(CanvasScaler) {
    type.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Keeps zero out of the divisions and the logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
    // For a 1080x1920 reference on a 1620x1920 screen the ratios are 1.5 and 1: Expand takes 1, so
    // the whole reference fits, and Shrink takes 1.5.
    case ScreenMatchMode::Expand: return Mathf::Min(sx, sy);
    case ScreenMatchMode::Shrink: return Mathf::Max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
        // Blending the logarithms keeps a half-way match fair: twice as wide and half as tall gives 1.
        float t = Mathf::Clamp01(matchWidthOrHeight);
        return std::exp2(Mathf::Lerp(std::log2(sx), std::log2(sy), t));
    }
    }
}

} // namespace engine
