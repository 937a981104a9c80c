#pragma once

namespace engine {

/// Where content sits inside a rectangle: text in its box, children in a layout group.
/// Stored in templates as its number (UpperLeft = 0 ... LowerRight = 8).
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

/// 0 left, 0.5 centre, 1 right.
constexpr float HorizontalFraction(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
/// 0 top, 0.5 middle, 1 bottom (measured down from the top edge).
constexpr float VerticalFractionFromTop(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

} // namespace engine
