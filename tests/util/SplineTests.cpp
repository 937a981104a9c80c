/*
 * Tests the spline code from the bottom up: the tridiagonal solver, the natural cubic spline, then
 * the lookup, nearest-point, field and text helpers. Random systems are compared with a separate
 * dense solver, and random splines with the properties that define them, while small cases carry
 * values worked out by hand. The random generators have fixed seeds, so a failing trial can be
 * repeated. LogCapture is used where bad input is expected to be reported.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/MathTestUtil.h"
#include "util/LinearEquation.h"
#include "util/NaturalCubicSpline.h"
#include "util/SplineUtility.h"

using engine::Vector3;
using engine::test::Near;

namespace {

// Gaussian elimination with partial pivoting on the full matrix, in double precision: an
// independent answer for the tridiagonal solver.
std::vector<double> DenseSolve(std::vector<std::vector<double>> a, std::vector<double> b) {
    size_t n = b.size();
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        // Taking the largest remaining entry of the column keeps the multipliers at or below 1 in
        // size, which limits the growth of rounding errors.
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (size_t r = c + 1; r < n; ++r) {
            double m = a[r][c] / a[c][c];
            // Columns left of c are already zero in both rows, so the subtraction can start at c.
            for (size_t k = c; k < n; ++k) a[r][k] -= m * a[c][k];
            b[r] -= m * b[c];
        }
    }
    std::vector<double> x(n);
    // Back substitution from the last row up. The test decrements r after comparing it, so the
    // body sees n - 1 down to 0 and the unsigned index never wraps inside it.
    for (size_t r = n; r-- > 0;) {
        double s = b[r];
        for (size_t k = r + 1; k < n; ++k) s -= a[r][k] * x[k];
        x[r] = s / a[r][r];
    }
    return x;
}

} // namespace

TEST(LinearEquationTest, TridiagonalMatchesADenseSolveOnRandomSystems) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> entry(-1, 1);
    for (int trial = 0; trial < 50; ++trial) {
        SCOPED_TRACE(trial);
        // Sizes run 1, 4, 7 up to 34 and then repeat, so the single-equation system is covered as
        // well.
        size_t n = 1 + size_t(trial % 12) * 3;
        std::vector<float> a(3 * n), b(n), x(n);
        std::vector<std::vector<double>> dense(n, std::vector<double>(n, 0));
        for (size_t r = 0; r < n; ++r) {
            float left = r > 0 ? entry(random) : 0, right = r + 1 < n ? entry(random) : 0;
            // Diagonally dominant, as the solver (which does not pivot) requires.
            float diag = (std::fabs(left) + std::fabs(right) + 0.5f) * (entry(random) < 0 ? -1.0f : 1.0f);
            // Each row takes three consecutive floats: left neighbour, diagonal, right neighbour.
            // The first row has no left neighbour and the last no right one, and the dense copy
            // leaves those out, so a solver that read them would disagree with it.
            a[3 * r] = r > 0 ? left : 123.0f;          // ignored entries carry garbage on purpose
            a[3 * r + 1] = diag;
            a[3 * r + 2] = r + 1 < n ? right : -77.0f;
            if (r > 0) dense[r][r - 1] = left;
            dense[r][r] = diag;
            if (r + 1 < n) dense[r][r + 1] = right;
            b[r] = entry(random) * 10;
        }
        std::vector<double> expected = DenseSolve(dense, std::vector<double>(b.begin(), b.end()));
        ASSERT_TRUE(LinearEquation::SolveTridiagonal(a, b, x));
        // The allowed error is absolute near zero and grows with the answer: 0.001 around 0, but
        // 0.011 for an expected value of 10.
        for (size_t i = 0; i < n; ++i) EXPECT_NEAR(x[i], expected[i], 1e-3 * (1 + std::fabs(expected[i])));
    }
}

TEST(LinearEquationTest, MismatchedSizesAndZeroPivotsAreRefusedWithZeros) {
    engine::LogCapture log;
    // Six coefficients describe two rows while b and x hold three. The 9s in x show that a refusal
    // overwrites old results.
    std::vector<float> a{0, 1, 2, 3, 4, 0}, b{1, 2, 3}, x{9, 9, 9};
    EXPECT_FALSE(LinearEquation::SolveTridiagonal(a, b, x));
    EXPECT_EQ(x, (std::vector<float>{0, 0, 0}));
    // The sizes agree here, but the only diagonal entry is 0, so there is nothing to divide by.
    std::vector<float> singular{0, 0, 0}, one{1}, out{5};
    EXPECT_FALSE(LinearEquation::SolveTridiagonal(singular, one, out));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 2);
}

TEST(LinearEquationTest, DumpPutsEntriesInTheirColumns) {
    engine::LogCapture log;
    std::vector<float> a{0, 1, 2, 3, 4, 5, 6, 7, 0}, b{10, 11, 12};
    // An absent neighbour still takes up its column as an empty cell: the first row has two tabs
    // before 10, and the last starts with a tab. The unused corner zeros of a are not printed.
    EXPECT_EQ(LinearEquation::DumpTridiagonal(a, b), "1\t2\t\t10\n3\t4\t5\t11\n\t6\t7\t12\n");
}

TEST(NaturalCubicSplineTest, ThreePointArchMatchesTheHandSolution) {
    std::vector<Vector3> points{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    NaturalCubicSpline spline(points);
    ASSERT_EQ(spline.IntervalCount(), 2);
    const CubicSplineInterval3d& first = spline.intervals[0];
    // With knots at 0, 1, 2 and y values 0, 1, 0, the middle second derivative M satisfies 4M = 6
    // * (0 - 2 + 0), so M = -3. The first piece then has a3 = M / 6 = -0.5 and a1 = 1 + 0.5 = 1.5,
    // and the second starts with a2 = M / 2 = -1.5.
    EXPECT_TRUE(Near(first.a2, {0, 0, 0}));
    EXPECT_TRUE(Near(first.a3, {0, -0.5f, 0}));
    EXPECT_TRUE(Near(first.a1, {1, 1.5f, 0}));
    EXPECT_TRUE(Near(spline.Evaluate(1), {1, 1, 0}));
    EXPECT_TRUE(Near(spline.intervals[1].a2, {0, -1.5f, 0}));
}

TEST(NaturalCubicSplineTest, RandomSplinesInterpolateWithZeroEndCurvatureAndC2Joins) {
    std::mt19937 random(5);
    // Gaps of at least 0.2 keep the times strictly increasing, as knots that fail to increase
    // would be dropped and the interval count would be off.
    std::uniform_real_distribution<float> coordinate(-5, 5), gap(0.2f, 2);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        // Two points, the smallest case, give one piece with no inner joins; the last trial has 21
        // points.
        size_t n = 2 + size_t(trial);
        std::vector<Vector3> points;
        std::vector<float> times;
        float t = coordinate(random);
        for (size_t i = 0; i < n; ++i) {
            points.push_back({coordinate(random), coordinate(random), coordinate(random)});
            times.push_back(t);
            t += gap(random);
        }
        NaturalCubicSpline spline(points, times);
        ASSERT_EQ(spline.IntervalCount(), int(n - 1));
        for (size_t i = 0; i < n; ++i) EXPECT_TRUE(Near(spline.Evaluate(times[i]), points[i], 2e-3f)) << i;
        const auto& pieces = spline.intervals;
        EXPECT_TRUE(Near(pieces.front().EvaluateSecondDerivative(times.front()), {}, 2e-3f));
        EXPECT_TRUE(Near(pieces.back().EvaluateSecondDerivative(times.back()), {}, 2e-2f));
        // Inner knots only. Both neighbouring pieces are evaluated at the same global time, so
        // equal slopes and second derivatives there mean the join is smooth.
        for (size_t i = 1; i + 1 < n; ++i) {
            EXPECT_TRUE(Near(pieces[i - 1].EvaluateDerivative(times[i]), pieces[i].EvaluateDerivative(times[i]), 2e-2f));
            EXPECT_TRUE(Near(pieces[i - 1].EvaluateSecondDerivative(times[i]),
                             pieces[i].EvaluateSecondDerivative(times[i]), 5e-2f));
        }
    }
}

TEST(NaturalCubicSplineTest, TimesThatDoNotIncreaseAndBadInputAreDropped) {
    engine::LogCapture log;
    std::vector<Vector3> points{{0, 0, 0}, {1, 0, 0}, {5, 5, 5}, {2, 0, 0}};
    std::vector<float> times{0, 1, 1, 2};
    // The second time 1 does not exceed the one before it, so (5, 5, 5) is dropped and the three
    // points left make two intervals.
    EXPECT_EQ(NaturalCubicSpline(points, times).IntervalCount(), 2);

    std::vector<Vector3> bad{{0, 0, 0}, {NAN, 0, 0}, {2, 0, 0}};
    NaturalCubicSpline skipped(bad);
    // Only the NaN point is lost; its two neighbours are joined directly by one interval.
    EXPECT_EQ(skipped.IntervalCount(), 1);
    EXPECT_TRUE(std::isfinite(skipped.Evaluate(1).x));

    NaturalCubicSpline empty(std::vector<Vector3>{});
    EXPECT_EQ(empty.IntervalCount(), 0);
    EXPECT_TRUE(Near(empty.Evaluate(1), {}));
    EXPECT_GE(log.Count(engine::Log::Level::Error), 2);

    NaturalCubicSpline single(std::vector<Vector3>{{3, 4, 5}});
    // A single point still gives one interval, a constant one, so evaluating it at any time yields
    // the point.
    ASSERT_EQ(single.IntervalCount(), 1);
    EXPECT_TRUE(Near(single.Evaluate(7), {3, 4, 5}));
}

TEST(SplineUtilityTest, LookupSamplingAndNearestPoints) {
    std::vector<Vector3> points{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    NaturalCubicSpline spline(points);
    std::span<const CubicSplineInterval3d> pieces(spline.intervals);
    // Times outside the curve are clamped to the nearest piece: -3 falls to the first and 9 to the
    // last.
    EXPECT_EQ(SplineUtility::FindInterval(pieces, -3), 0);
    EXPECT_EQ(SplineUtility::FindInterval(pieces, 1.5f), 1);
    EXPECT_EQ(SplineUtility::FindInterval(pieces, 9), 1);

    std::vector<Vector3> samples;
    spline.Evaluate(samples, 0.5f);
    // Steps of 0.5 over times 0 to 2 give 0, 0.5, 1, 1.5 and 2, the end point included.
    EXPECT_EQ(samples.size(), 5u);
    EXPECT_TRUE(Near(samples[4], {2, 0, 0}, 1e-4f));
    {
        engine::LogCapture log;
        // A step of 0 would never reach the end, so it is refused, and the samples of the earlier
        // call are cleared.
        spline.Evaluate(samples, 0);
        EXPECT_TRUE(samples.empty());
        EXPECT_TRUE(log.Contains("stepT must > 0."));
    }

    float sq = 0;
    // The point projects to x = 3, past the segment's end, so the parameter is clamped to 1 and
    // the squared distance is 2 * 2 + 1 * 1 = 5.
    EXPECT_EQ(SplineUtility::FindNearestToLineSegment(sq, {0, 0, 0}, {1, 0, 0}, {3, 1, 0}), 1);
    EXPECT_NEAR(sq, 5, 1e-5f);
    // Both ends coincide, so there is no direction to project on: the parameter is 0 and the
    // distance is measured to that point, 9 + 16 = 25.
    EXPECT_EQ(SplineUtility::FindNearestToLineSegment(sq, {0, 0, 0}, {0, 0, 0}, {3, 4, 0}), 0);
    EXPECT_NEAR(sq, 25, 1e-4f);

    float t = -1;
    Vector3 nearest = spline.FindNearest(t, {1, 3, 0}, 32);
    EXPECT_TRUE(Near(nearest, {1, 1, 0}, 1e-2f));
    EXPECT_NEAR(t, 1, 1e-2f);
    // With 0 subdivisions the search does not move off the start of the interval.
    EXPECT_TRUE(Near(spline.intervals[0].FindNearest(t, {1, 3, 0}, 0), {}));
    EXPECT_EQ(t, 0);
}

TEST(SplineUtilityTest, FieldsFollowTheCurveNearItAndFadeAway) {
    NaturalCubicSpline line(std::vector<Vector3>{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    Vector3 near = line.CalcDerivativeField({5, 0.1f, 0}, 1, 16);
    EXPECT_GT(near.x, 0);
    EXPECT_NEAR(near.y, 0, 1e-4f);
    // Twenty units away with a spread of 1, the field has all but vanished.
    EXPECT_LT(line.CalcDerivativeField({5, 20, 0}, 1, 16).magnitude(), 1e-6f);
    EXPECT_TRUE(Near(line.CalcForwardField({5, 0, 0}, 0, 1, 16), {}));  // no spread, no field
    EXPECT_TRUE(Near(line.CalcForwardField({5, 0.1f, 0}, 1, 0, 16), near, 1e-4f));
}

TEST(SplineUtilityTest, ChordTimesErrorsAndText) {
    std::vector<Vector3> points{{0, 0, 0}, {3, 4, 0}, {3, 4, 2}};
    // The chords are 5 and 2 long; scaled by 2 and summed they give the times 0, 10 and 14.
    EXPECT_EQ(SplineUtility::GenerateTimeArrayByDistance(points, 2), (std::vector<float>{0, 10, 14}));
    CubicSplineInterval1d piece(0, 0, 1, 0, 0, 3);  // p(t) = t
    std::vector<float> values{0, 1, 5, 3};
    // The worst sample is index 2, where the value is 5 and p(2) = 2. The range below starts at
    // that index and leaves it out, so its error is 0.
    EXPECT_EQ(SplineUtility::EvaluateMaxError(piece, values, 0, 4), 3);
    EXPECT_EQ(SplineUtility::EvaluateMaxError(piece, values, 2, 3), 0);
    EXPECT_EQ(piece.ToString(), "0.0-3.0 0.000t^3 + 0.000t^2 + 1.000t + 0.000");
    std::vector<CubicSplineInterval3d> pieces{CubicSplineInterval3d({1, 2, 3}, 0)};
    EXPECT_EQ(SplineUtility::Dump(std::span<const CubicSplineInterval3d>(pieces)),
              "0\t 0.0-0.0 (0.0000, 0.0000, 0.0000)t^3 + (0.0000, 0.0000, 0.0000)t^2 + (0.0000, 0.0000, 0.0000)t + "
              "(1.0000, 2.0000, 3.0000)\n");
}
