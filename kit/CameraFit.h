#pragma once
#include <span>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace Tovik {

/// The framing shared by both camera controllers: where a camera looking along `forward` from
/// `cameraPosition` must stand so that every point lies inside the margins (fractions of the view,
/// 0 the edge, 0.5 the centre). It keeps the viewing direction, fits top/bottom and left/right
/// separately and takes the farther-back distance.
struct CameraFit {
    /// The goal position; `ok` is false (and the camera's position returned) when the margins leave
    /// no room (a pair summing to 1 or more), the field of view is degenerate, or an input is not
    /// finite. Points that are not finite are skipped. No points: the camera's own position.
    static engine::Vector3 FitByMove(engine::Vector3 cameraPosition, engine::Vector3 forward, float fieldOfView,
                                     float aspect, float topMargin, float bottomMargin, float leftMargin,
                                     float rightMargin, std::span<const engine::Vector3> points, bool& ok,
                                     const char* where);
};

} // namespace Tovik
