#pragma once
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class Camera;
class RectTransform;
}

/// Conversions between screen pixels (origin bottom-left), world points and UI rectangles.
/// The engine's canvases are all screen overlays, whose world x and y are screen pixels.
class PositionUtil {
public:
    PositionUtil() = delete;

    /// The point of `rectTransform` under `screenPosition` (pixels), in the rectangle's local space
    /// (relative to its pivot, canvas units); zero when the rectangle is seen edge-on.
    static engine::Vector2 ScreenPositionToCanvasOverlayLocalPosition(const engine::RectTransform& rectTransform,
                                                                      engine::Vector2 screenPosition);
    /// The screen position (pixels) of `worldPosition` seen by `camera`: where an overlay element
    /// goes to sit over it.
    static engine::Vector2 WorldPositionToCanvasOverlayPosition(const engine::Camera& camera, engine::Vector3 worldPosition);
    /// The point of `rectTransform` over `worldPosition` as `camera` sees it, in the rectangle's
    /// local space; zero when the rectangle is seen edge-on.
    static engine::Vector2 WorldPositionToCanvasScreenLocalPosition(const engine::Camera& camera,
                                                                    const engine::RectTransform& rectTransform,
                                                                    engine::Vector3 worldPosition);
};
