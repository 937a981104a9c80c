#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "util/CubicSplineInterval.h"

/// A natural cubic spline through timed 3D points: second derivative zero at both ends, C² inside.
/// Points whose time does not increase on the last kept one are dropped, as are points or times
/// that are not finite (logged). One point gives a constant piece at time 0; no point, no piece.
class NaturalCubicSpline {
public:
    std::vector<CubicSplineInterval3d> intervals;

    /// Times 0, 1, 2, ….
    explicit NaturalCubicSpline(std::span<const engine::Vector3> points);
    NaturalCubicSpline(std::span<const engine::Vector3> points, std::span<const float> times);

    float BeginTime() const { return intervals.empty() ? 0 : intervals.front().t0; }
    float EndTime() const { return intervals.empty() ? 0 : intervals.back().t1; }
    int IntervalCount() const { return int(intervals.size()); }

    engine::Vector3 Evaluate(float t) const;
    engine::Vector3 EvaluateDerivative(float t) const;
    /// Samples every stepT from time 0 to the end (SplineUtility::Evaluate).
    void Evaluate(std::vector<engine::Vector3>& outputPoints, float stepT) const;
    /// Sums of the pieces' fields (CubicSplineInterval3d).
    engine::Vector3 CalcForwardField(engine::Vector3 point, float sigma, float curvatureBlend, int iteration) const;
    engine::Vector3 CalcDerivativeField(engine::Vector3 point, float sigma, int iteration) const;
    /// The nearest of the pieces' nearest points (the first on ties); zero and tOut = 0 without pieces.
    engine::Vector3 FindNearest(float& tOut, engine::Vector3 point, int iteration) const;
    std::string Dump() const;

    /// The piece from point0 at t0 to point1 at t1 with half second derivatives accel0 and accel1.
    static CubicSplineInterval3d CreateInterval(engine::Vector3 point0, engine::Vector3 point1, engine::Vector3 accel0,
                                                engine::Vector3 accel1, float t0, float t1);

private:
    void Initialize(std::span<const engine::Vector3> srcPoints, std::span<const float> srcTimes);
};
