#pragma once
#include <span>
#include <vector>

#include "engine/core/Vector3.h"

/// Curve routines for LineGenerator: even resampling of a polyline and uniform B-splines of degree
/// 1 or 2 over control points.
class LineUtil {
public:
    /// A point every `distance` of arc length along `inputs`, plus the end point.
    static std::vector<engine::Vector3> Resample(std::span<const engine::Vector3> inputs, float distance);
    /// The same, appended to `result` (not cleared). Nothing is added for a distance that is not
    /// positive and finite or for fewer than 2 inputs.
    static void Resample(std::span<const engine::Vector3> inputs, float distance, std::vector<engine::Vector3>& result);

    /// div × count + 1 samples of the curve (open curves run from the first to the last control point).
    static std::vector<engine::Vector3> BSpline(std::span<const engine::Vector3> points, int div, int degree, bool cyclic);
    /// The same into `result` (cleared first). No samples for a div below 1 or no points.
    static void BSpline(std::span<const engine::Vector3> points, int div, int degree, bool cyclic,
                        std::vector<engine::Vector3>& result);
    /// The curve at parameter t (control point k sits at t = k). Zero for a negative degree or no points.
    static engine::Vector3 BSplineEvaluate(std::span<const engine::Vector3> points, float t, int degree, bool cyclic);
    /// The linear hat centred at basisT: 1 − |t − basisT| inside ±1, else 0.
    static float BsplineBasisWeight1(float basisT, float t);
    /// The quadratic B-spline basis centred at basisT (0.75 at the centre, 0 from ±1.5 on).
    static float BSplineBasisWeight2(float basisT, float t);
};
