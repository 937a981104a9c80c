/*
 * Measures how far a cubic piece strays from sampled points, spaces points in time by chord
 * length, and finds the nearest point on a segment. The functions keep no state between calls.
 */
#include "util/SplineUtility.h"

#include <algorithm>

using engine::Vector3;

float SplineUtility::EvaluateMaxError(const CubicSplineInterval1d& interval, std::span<const float> points,
                                      int beginIndex, int endIndex) {
    float worst = 0;
    // Starting at 0 or later and stopping at the span's size means a range that overruns the
    // points is measured only where the two overlap.
    for (int i = std::max(beginIndex + 1, 0); i < endIndex && i < int(points.size()); ++i)
        worst = std::max(worst, std::fabs(interval.Evaluate(float(i)) - points[size_t(i)]));
    return worst;
}

float SplineUtility::EvaluateMaxError(const CubicSplineInterval3d& interval, std::span<const Vector3> points,
                                      int beginIndex, int endIndex) {
    float worst = 0;
    for (int i = std::max(beginIndex + 1, 0); i < endIndex && i < int(points.size()); ++i)
        worst = std::max(worst, (interval.Evaluate(float(i)) - points[size_t(i)]).magnitude());
    return worst;
}

std::vector<float> SplineUtility::GenerateTimeArrayByDistance(std::span<const Vector3> points, float scale) {
    std::vector<float> times(points.size());
    for (size_t i = 1; i < points.size(); ++i) times[i] = times[i - 1] + (points[i] - points[i - 1]).magnitude() * scale;
    return times;
}

float SplineUtility::FindNearestToLineSegment(float& sqDistance, Vector3 lineBegin, Vector3 lineVector, Vector3 point) {
    Vector3 d = lineBegin - point;
    float lengthSq = lineVector.sqrMagnitude();
    float dDotLine = Vector3::Dot(d, lineVector);
    // A degenerate segment is its start point; dividing by its zero length would give NaN.
    float s = lengthSq > 0 ? std::clamp(-dDotLine / lengthSq, 0.0f, 1.0f) : 0.0f;
    // Expands |d + s·lineVector|², so the nearest point itself is never built. With begin (0,0,0),
    // vector (2,0,0) and point (1,1,0), dDotLine is −2 and s is 0.5, giving 2 + 0.5·(−4 + 2) = 1.
    sqDistance = d.sqrMagnitude() + s * (2 * dDotLine + lengthSq * s);
    return s;
}
