/*
 * Turns point lists into evenly spaced or smoothed polylines. The overloads that return a vector
 * hand a fresh one to the overloads that fill a caller's list, so the rules for bad input sit in
 * one place. The list form of BSpline calls BSplineEvaluate per sample, which blends degree + 1
 * neighbouring control points by a basis weight. Nothing is kept between calls.
 */
#include "util/LineUtil.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

std::vector<Vector3> LineUtil::Resample(std::span<const Vector3> inputs, float distance) {
    std::vector<Vector3> result;
    Resample(inputs, distance, result);
    return result;
}

void LineUtil::Resample(std::span<const Vector3> inputs, float distance, std::vector<Vector3>& result) {
    if (!(distance > 0) || !std::isfinite(distance) || inputs.size() < 2) return;
    size_t first = result.size();
    result.push_back(inputs[0]);
    // The arc length of the segments already walked. For inputs at x = 0, 3, 5 and distance 2, the
    // first segment yields x = 2, the second starts at b = 2 · 2 − 3 = 1 and yields x = 4, and the
    // end point 5 is added last.
    float sum = 0;
    for (size_t s = 0; s + 1 < inputs.size(); ++s) {
        Vector3 p = inputs[s], q = inputs[s + 1];
        float len = (q - p).magnitude();
        // Offsets count from this call's first point, so an appended-to list keeps its own spacing.
        for (float b = distance * float(result.size() - first) - sum; b <= len; b += distance) {
            // Repeated input points give len 0; leaving the loop avoids dividing by it.
            if (len > 0) result.push_back(p + (q - p) * std::clamp(b / len, 0.0f, 1.0f));
            else break;
        }
        sum += len;
    }
    // Skips the end point when the last sample already lies within 1e-5 of it, so the list does
    // not end in a near duplicate.
    if ((result.back() - inputs.back()).sqrMagnitude() > 1e-10f) result.push_back(inputs.back());
}

float LineUtil::BsplineBasisWeight1(float basisT, float t) {
    float u = std::fabs(t - basisT);
    return u < 1 ? 1 - u : 0;
}

float LineUtil::BSplineBasisWeight2(float basisT, float t) {
    float u = t - basisT;
    if (u < -1.5f) return 0;
    if (u < -0.5f) return (u + 1.5f) * (u + 1.5f) * 0.5f;
    if (u < 0.5f) return 0.75f - u * u;
    if (u < 1.5f) return (u - 1.5f) * (u - 1.5f) * 0.5f;
    return 0;
}

Vector3 LineUtil::BSplineEvaluate(std::span<const Vector3> points, float t, int degree, bool cyclic) {
    if (degree < 0 || points.empty()) return {};
    int count = int(points.size());
    // The first control point whose basis can reach t. Degree 2 at t = 1 gives ceil(−0.5) = 0, so
    // points 0, 1 and 2 are blended with weights 0.125, 0.75 and 0.125.
    int start = int(std::ceil(t - float(degree + 1) * 0.5f));
    Vector3 sum;
    for (int i = 0; i <= degree; ++i) {
        int k = start + i;
        float w = degree == 2 ? BSplineBasisWeight2(float(k), t) : (degree == 1 ? BsplineBasisWeight1(float(k), t) : 0);
        int index = k;
        // The second modulo is needed because % keeps the sign: with 4 points, −1 % 4 is −1, then
        // −1 + 4 = 3. Open curves repeat the end point instead.
        if (index < 0) index = cyclic ? ((index % count) + count) % count : 0;
        else if (index >= count) index = cyclic ? index % count : count - 1;
        sum += points[size_t(index)] * w;
    }
    return sum;
}

std::vector<Vector3> LineUtil::BSpline(std::span<const Vector3> points, int div, int degree, bool cyclic) {
    std::vector<Vector3> result;
    BSpline(points, div, degree, cyclic, result);
    return result;
}

void LineUtil::BSpline(std::span<const Vector3> points, int div, int degree, bool cyclic, std::vector<Vector3>& result) {
    result.clear();
    if (div < 1 || points.empty()) return;
    // With 4 points and div 3, i runs from 0 to 12. A cyclic curve then ends at t = 4, which wraps
    // to the same points and weights as t = 0 and closes the loop.
    int samples = div * int(points.size());
    // Open curves are shifted by half a step so that, for degree 2, they start and end on the end points.
    float shift = cyclic ? 0 : -0.5f;
    for (int i = 0; i <= samples; ++i)
        result.push_back(BSplineEvaluate(points, float(i) / float(div) + shift, degree, cyclic));
}
