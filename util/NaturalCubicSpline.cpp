/*
 * Fits a smooth curve through timed points and answers queries on it. Both constructors go through
 * Initialize, which filters the points, solves a tridiagonal system for half the second derivative
 * at each point and turns each neighbouring pair into a cubic piece. The queries only read the
 * resulting intervals: evaluation and dumping are passed to SplineUtility, while the field and
 * nearest-point queries loop over the pieces.
 */
#include "util/NaturalCubicSpline.h"

#include <cmath>

#include "engine/core/Log.h"
#include "util/LinearEquation.h"
#include "util/SplineUtility.h"

using engine::Vector3;

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::vector<float> CountingTimes(size_t n) {
    std::vector<float> times(n);
    for (size_t i = 0; i < n; ++i) times[i] = float(i);
    return times;
}

} // namespace

NaturalCubicSpline::NaturalCubicSpline(std::span<const Vector3> points) {
    std::vector<float> times = CountingTimes(points.size());
    Initialize(points, times);
}

NaturalCubicSpline::NaturalCubicSpline(std::span<const Vector3> points, std::span<const float> times) {
    Initialize(points, times);
}

void NaturalCubicSpline::Initialize(std::span<const Vector3> srcPoints, std::span<const float> srcTimes) {
    intervals.clear();
    if (srcPoints.size() != srcTimes.size())
        engine::Log::Error("[NaturalCubicSpline.Initialize] " + std::to_string(srcPoints.size()) + " points but " +
                           std::to_string(srcTimes.size()) + " times; the extra ones are ignored");
    size_t count = std::min(srcPoints.size(), srcTimes.size());
    std::vector<Vector3> p;
    std::vector<float> t;
    bool droppedBad = false;
    for (size_t i = 0; i < count; ++i) {
        if (!Finite(srcPoints[i]) || !std::isfinite(srcTimes[i])) {
            droppedBad = true;
            continue;
        }
        // Each kept time must exceed the one before, because the steps h are divisors below. Times
        // 0, 1, 1, 2 keep the first, second and fourth point, giving two pieces. Unlike values
        // that are not finite, these are dropped without a log entry.
        if (!t.empty() && !(srcTimes[i] > t.back())) continue;
        p.push_back(srcPoints[i]);
        t.push_back(srcTimes[i]);
    }
    if (droppedBad) engine::Log::Error("[NaturalCubicSpline.Initialize] points or times that are not finite were dropped");
    size_t n = p.size();
    if (n == 0) {
        engine::Log::Error("[NaturalCubicSpline.Initialize] a spline needs at least one point");
        return;
    }
    if (n == 1) {
        // There is no step to divide by with a single point, so it gets a constant piece, whatever
        // its own time was.
        intervals.emplace_back(p[0], 0.0f);
        return;
    }
    std::vector<float> a(3 * n, 0.0f);
    std::vector<Vector3> b(n), c(n);
    // The first and last rows read 1 · c = 0, which sets the second derivative at both ends to
    // zero. The entries of b for these rows are left at their initial value for that reason.
    a[1] = 1;
    a[3 * (n - 1) + 1] = 1;
    // Row i demands equal slopes on both sides of point i. Its diagonal 2(h0 + h1) exceeds the sum
    // h0 + h1 of its neighbours, so elimination without pivoting works. For values 0, 1, 0 at
    // times 0, 1, 2 the row is 4c = −6, so c = −1.5.
    for (size_t i = 1; i + 1 < n; ++i) {
        float h0 = t[i] - t[i - 1], h1 = t[i + 1] - t[i];
        a[3 * i] = h0;
        a[3 * i + 1] = 2 * (h0 + h1);
        a[3 * i + 2] = h1;
        b[i] = ((p[i + 1] - p[i]) / h1 - (p[i] - p[i - 1]) / h0) * 3;
    }
    // If the solver fails, it zeroes c, and the pieces become straight lines between the points.
    LinearEquation::SolveTridiagonal(a, b, c);
    intervals.reserve(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) intervals.push_back(CreateInterval(p[i], p[i + 1], c[i], c[i + 1], t[i], t[i + 1]));
}

// With s = t − t0 the piece is a3·s³ + accel0·s² + a1·s + point0. a3 makes the half second
// derivative reach accel1 at t1, and a1 makes the curve hit point1. For values 0 to 1, h = 1,
// accel0 = 0 and accel1 = −1.5, a1 = 1.5 and a3 = −0.5, which sum to 1. t1 must differ from t0.
CubicSplineInterval3d NaturalCubicSpline::CreateInterval(Vector3 point0, Vector3 point1, Vector3 accel0, Vector3 accel1,
                                                         float t0, float t1) {
    float h = t1 - t0;
    Vector3 a1 = (point1 - point0) / h - (accel1 + accel0 * 2) * (h / 3);
    Vector3 a3 = (accel1 - accel0) / (3 * h);
    return {a3, accel0, a1, point0, t0, t1};
}

Vector3 NaturalCubicSpline::Evaluate(float t) const {
    return SplineUtility::Evaluate(std::span<const CubicSplineInterval3d>(intervals), t);
}

Vector3 NaturalCubicSpline::EvaluateDerivative(float t) const {
    return SplineUtility::EvaluateDerivative(std::span<const CubicSplineInterval3d>(intervals), t);
}

void NaturalCubicSpline::Evaluate(std::vector<Vector3>& outputPoints, float stepT) const {
    SplineUtility::Evaluate(std::span<const CubicSplineInterval3d>(intervals), outputPoints, stepT);
}

Vector3 NaturalCubicSpline::CalcForwardField(Vector3 point, float sigma, float curvatureBlend, int iteration) const {
    Vector3 sum;
    for (const CubicSplineInterval3d& piece : intervals) sum += piece.CalcForwardField(point, sigma, curvatureBlend, iteration);
    return sum;
}

Vector3 NaturalCubicSpline::CalcDerivativeField(Vector3 point, float sigma, int iteration) const {
    Vector3 sum;
    for (const CubicSplineInterval3d& piece : intervals) sum += piece.CalcDerivativeField(point, sigma, iteration);
    return sum;
}

Vector3 NaturalCubicSpline::FindNearest(float& tOut, Vector3 point, int iteration) const {
    tOut = 0;
    float best = std::numeric_limits<float>::max();
    Vector3 bestPoint;
    for (const CubicSplineInterval3d& piece : intervals) {
        float t = 0;
        Vector3 candidate = piece.FindNearest(t, point, iteration);
        // Squared distances order the candidates just as distances would, without a square root. A
        // NaN distance fails the comparison and leaves the best so far in place.
        float sq = (candidate - point).sqrMagnitude();
        if (sq < best) {
            best = sq;
            bestPoint = candidate;
            tOut = t;
        }
    }
    return bestPoint;
}

std::string NaturalCubicSpline::Dump() const {
    return SplineUtility::Dump(std::span<const CubicSplineInterval3d>(intervals));
}
