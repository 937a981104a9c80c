/*
 * Turns a cubic piece into text, sums Gaussian-weighted derivatives along it and searches it for
 * the nearest point. The two field methods share one sampling loop and differ only in the
 * integrand they pass in.
 */
#include "util/CubicSplineInterval.h"

#include <cmath>
#include <cstdio>

#include "util/SplineUtility.h"

using engine::Vector3;

namespace {

// The longest finite float has 39 digits before the point, so with sign and four decimals it fits
// the 64 bytes.
std::string Fixed(float v, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, double(v));
    return buffer;
}

std::string Fixed(Vector3 v, int digits) {
    return "(" + Fixed(v.x, digits) + ", " + Fixed(v.y, digits) + ", " + Fixed(v.z, digits) + ")";
}

// T is float or Vector3; overloading picks the matching Fixed.
template <class T>
std::string PieceText(float t0, float t1, const T& a3, const T& a2, const T& a1, const T& a0, int digits) {
    return Fixed(t0, 1) + "-" + Fixed(t1, 1) + " " + Fixed(a3, digits) + "t^3 + " + Fixed(a2, digits) + "t^2 + " +
           Fixed(a1, digits) + "t + " + Fixed(a0, digits);
}

// Midpoint-rule integral of a Gaussian-weighted integrand along the piece.
template <class F>
Vector3 Field(const CubicSplineInterval3d& piece, Vector3 point, float sigma, int iteration, F integrand) {
    // Written as a negation so that a NaN sigma is rejected too.
    if (!(sigma > 0) || iteration < 0) return {};
    int n = iteration + 1;
    float dt = (piece.t1 - piece.t0) / float(n);
    float twoSigmaSq = 2 * sigma * sigma;
    Vector3 sum;
    for (int k = 0; k < n; ++k) {
        // For a span of 0 to 1 and iteration 3, dt is 0.25 and the samples lie at 0.125, 0.375,
        // 0.625 and 0.875.
        float t = piece.t0 + (float(k) + 0.5f) * dt;
        // The weight is 1 at distance zero and about 0.61 at distance sigma; the sum is not
        // divided by the total weight.
        float w = std::exp(-(piece.Evaluate(t) - point).sqrMagnitude() / twoSigmaSq);
        sum += integrand(t) * (dt * w);
    }
    return sum;
}

} // namespace

std::string CubicSplineInterval1d::ToString() const { return PieceText(t0, t1, a3, a2, a1, a0, 3); }

std::string CubicSplineInterval3d::ToString() const { return PieceText(t0, t1, a3, a2, a1, a0, 4); }

Vector3 CubicSplineInterval3d::CalcForwardField(Vector3 point, float sigma, float curvatureBlend, int iteration) const {
    return Field(*this, point, sigma, iteration, [&](float t) {
        return EvaluateDerivative(t) + EvaluateSecondDerivative(t) * curvatureBlend;
    });
}

Vector3 CubicSplineInterval3d::CalcDerivativeField(Vector3 point, float sigma, int iteration) const {
    return Field(*this, point, sigma, iteration, [&](float t) { return EvaluateDerivative(t); });
}

Vector3 CubicSplineInterval3d::FindNearest(float& tOut, Vector3 point, int iteration) const {
    tOut = 0;
    if (iteration < 1) return {};
    float step = (t1 - t0) / float(iteration);
    float best = std::numeric_limits<float>::max();
    Vector3 bestPoint;
    Vector3 begin = Evaluate(t0);
    for (int k = 0; k < iteration; ++k) {
        float segmentStart = t0 + step * float(k);
        Vector3 end = Evaluate(segmentStart + step);
        Vector3 line = end - begin;
        float sqDistance = 0;
        float s = SplineUtility::FindNearestToLineSegment(sqDistance, begin, line, point);
        // Strictly less, so the earliest segment wins a tie.
        if (sqDistance < best) {
            best = sqDistance;
            // With t0 = 0, step 0.5, k = 1 and s = 0.5 this gives 0.75. The returned point lies on
            // the chord, so Evaluate(tOut) can differ from it.
            tOut = segmentStart + step * s;
            bestPoint = begin + line * s;
        }
        // Reusing the end point saves a second evaluation per segment.
        begin = end;
    }
    return bestPoint;
}
