/*
 * Takes world points to screen pixels through a camera, and screen pixels into a rectangle's local
 * space. The world-to-local conversion chains the other two, so pixels are the common space
 * between them.
 */
#include "util/PositionUtil.h"

#include "engine/canvas/RectTransform.h"
#include "engine/render/Camera.h"

using engine::Vector2;
using engine::Vector3;

Vector2 PositionUtil::ScreenPositionToCanvasOverlayLocalPosition(const engine::RectTransform& rectTransform,
                                                                 Vector2 screenPosition) {
    Vector2 local;
    // A failed conversion gives (0, 0), the same value as a point exactly on the pivot.
    if (!rectTransform.ScreenPointToLocalPoint(screenPosition, local)) return Vector2{};
    return local;
}

Vector2 PositionUtil::WorldPositionToCanvasOverlayPosition(const engine::Camera& camera, Vector3 worldPosition) {
    // Narrowing to Vector2 keeps x and y and drops the depth.
    return Vector2(camera.WorldToScreenPoint(worldPosition));
}

Vector2 PositionUtil::WorldPositionToCanvasScreenLocalPosition(const engine::Camera& camera,
                                                               const engine::RectTransform& rectTransform,
                                                               Vector3 worldPosition) {
    return ScreenPositionToCanvasOverlayLocalPosition(rectTransform, WorldPositionToCanvasOverlayPosition(camera, worldPosition));
}
