/*
 * Checks the 2, 3 and 4 component vectors: construction and conversion, operators, and the
 * geometric functions built on them. The constant checks at the top run at compile time and fix
 * the axis convention that the signed angles and turns below depend on. Much of the rest concerns
 * input with no natural answer, such as zero vectors, opposite directions and steps longer than
 * the distance left. Exact comparison is used where a result must be returned unchanged or is
 * exact in float, and a tolerance elsewhere.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "MathTestUtil.h"

namespace engine {
namespace {

using test::Near;

static_assert(Vector3::forward == Vector3(0, 0, 1));
// These three products go round the cycle right, up, forward. Swapping the operands of one would
// flip its sign.
static_assert(Vector3::Cross(Vector3::right, Vector3::up) == Vector3::forward);
static_assert(Vector3::Cross(Vector3::up, Vector3::forward) == Vector3::right);
static_assert(Vector3::Cross(Vector3::forward, Vector3::right) == Vector3::up);
static_assert(Vector2(Vector3(1, 2, 3)) == Vector2(1, 2));
// Widening fills the new component with 0, and narrowing drops the last ones.
static_assert(Vector3(Vector2(1, 2)) == Vector3(1, 2, 0));
static_assert(Vector3(Vector4(Vector3(1, 2, 3), 4)) == Vector3(1, 2, 3));
static_assert(Vector3{} == Vector3::zero && Vector4{} == Vector4::zero);
static_assert(2.0f * Vector3(1, 2, 3) == Vector3(1, 2, 3) * 2.0f);
static_assert(Vector3::Scale({1, 2, 3}, {4, 5, 6}) == Vector3(4, 10, 18));
static_assert(Vector3(1, 2, 3) != Vector3(1, 2, 4));

TEST(VectorTest, NormalizedIsUnitOrZeroForTinyVectors) {
    EXPECT_FLOAT_EQ(Vector3(3, 4, 12).normalized().magnitude(), 1);
    // The cut-off for a usable length lies between 1e-6, which gives zero, and the 1e-4 below,
    // which still normalizes.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
    EXPECT_EQ(Vector2(0, 1e-6f).normalized(), Vector2::zero);
    EXPECT_TRUE(Near(Vector3(0, 0, 1e-4f).normalized(), Vector3::forward));
    Vector4 v{0, 3, 0, 4};
    v.Normalize();
    // The length is 5, so w becomes 4 / 5.
    EXPECT_FLOAT_EQ(v.w, 0.8f);
}

TEST(VectorTest, IndexingAndCompoundOperators) {
    Vector3 v{1, 2, 3};
    v[2] = 7;
    EXPECT_EQ(v[0] + v[1] + v[2], 10);
    // Traced from {1, 2, 7}: adding gives {2, 3, 8}, doubling {4, 6, 16}, subtracting one {3, 5,
    // 15}, halving {1.5, 2.5, 7.5}. Each value is exact in float, so the comparison can be too.
    v += {1, 1, 1};
    v *= 2;
    v -= Vector3::one;
    v /= 2;
    EXPECT_EQ(v, Vector3(1.5f, 2.5f, 7.5f));
    EXPECT_EQ(-v, Vector3(-1.5f, -2.5f, -7.5f));
}

TEST(VectorTest, AngleIsAccurateForTinyAndStraightAngles) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::right), 90);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::back), 180);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward * 5, Vector3(0, 1, 1)), 45);
    // acos(dot) would read 0 here.
    Vector3 slightly{std::sin(0.01f * Mathf::Deg2Rad), 0, std::cos(0.01f * Mathf::Deg2Rad)};
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, slightly), 0.01f, 1e-5f);
    // A zero vector has no direction; the angle is defined as 0 rather than NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0);
    // Angle is unsigned: this turn is clockwise, and still reads 135 and not -135.
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::right, Vector2(-1, -1)), 135);
}

TEST(VectorTest, SignedAnglesFollowTheRotationConvention) {
    // Positive turn about up takes forward to right, as Euler y does.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::down, Vector3::right), 90);
    // 2D angles are counterclockwise.
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90);
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
}

TEST(VectorTest, MoveTowardsAndClampMagnitudeNeverOvershoot) {
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, {10, 0, 0}, 3), {3, 0, 0}));
    // The target is about 1.41 away, less than the step of 3, so it is returned exactly.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {1, 1, 0}, 3), Vector3(1, 1, 0));
    // Distance and step are both zero, which would be 0 / 0 if the direction were computed without
    // a check.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::one, Vector3::one, 0), Vector3::one);
    EXPECT_TRUE(Near(Vector2::MoveTowards(Vector2::zero, {0, -4}, 1), {0, -1}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 0}, 5), Vector3(0, 3, 0));
    EXPECT_TRUE(Near(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2), {2, 4, 6}));
    // Without clamping, t = -0.5 extends the line backwards past the start.
    EXPECT_TRUE(Near(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, -0.5f), {-1, -2, -3}));
}

TEST(VectorTest, ProjectionAndReflection) {
    Vector3 v{3, 4, 5};
    // The vector projected onto need not be unit length: 40 / 100 * 10 = 4.
    EXPECT_TRUE(Near(Vector3::Project(v, {0, 10, 0}), {0, 4, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, {0, 10, 0}), {3, 0, 5}));
    EXPECT_EQ(Vector3::Project(v, Vector3::zero), Vector3::zero);
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}));
    EXPECT_TRUE(Near(Vector2::Reflect({1, -1}, Vector2::up), {1, 1}));
}

TEST(VectorTest, SlerpTurnsDirectionAndLerpsLength) {
    Vector3 mid = Vector3::Slerp(Vector3::right, Vector3::forward * 3, 0.5f);
    // Length runs from 1 to 3 and is 2 halfway. A straight line would pass through {0.5, 0, 1.5},
    // only about 1.58 long.
    EXPECT_FLOAT_EQ(mid.magnitude(), 2);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::right), 45, 1e-4f);
    EXPECT_NEAR(mid.y, 0, 1e-6f);
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::right, Vector3::forward, 7), Vector3::forward));
    // Opposite directions still give a turn, through some perpendicular.
    Vector3 half = Vector3::Slerp(Vector3::up, Vector3::down, 0.5f);
    // The straight midpoint of opposite vectors is zero, so a full length here shows that the path
    // really turns.
    EXPECT_NEAR(half.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(half, Vector3::up), 0, 1e-5f);
    // A zero start has no direction to turn from, so only the length grows along the other vector:
    // half of 2 is 1.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::zero, Vector3::up * 2, 0.5f), Vector3::up));
}

TEST(VectorTest, RotateTowardsStepsByRadiansAndMagnitude) {
    // Angle and length have separate limits: 30 of the 90 degrees, and 1 of the 3 units between
    // lengths 1 and 4, giving length 2.
    Vector3 step = Vector3::RotateTowards(Vector3::forward, Vector3::right * 4, 30 * Mathf::Deg2Rad, 1);
    EXPECT_NEAR(Vector3::Angle(step, Vector3::forward), 30, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, step, Vector3::up), 30, 1e-4f);
    EXPECT_FLOAT_EQ(step.magnitude(), 2);
    EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward, Vector3::right * 4, Mathf::PI, 10), Vector3::right * 4));
    Vector3 away = Vector3::RotateTowards(Vector3::forward, Vector3::back, 0.5f, 0);
    // The target is directly behind, so any perpendicular axis will do; only the turned angle, 0.5
    // radians or about 28.6 degrees, is fixed.
    EXPECT_NEAR(Vector3::Angle(away, Vector3::forward), 0.5f * Mathf::Rad2Deg, 1e-3f);
}

TEST(VectorTest, SmoothDampReachesTargetWithoutOvershoot) {
    Vector3 target{3, -4, 12};
    Vector3 position;
    Vector3 velocity;
    for (int frame = 0; frame < 240; ++frame) {
        // The velocity is carried from call to call and must start at zero and be left alone
        // between frames. 240 frames are 4 seconds, or 16 smoothing times, ample to settle.
        position = Vector3::SmoothDamp(position, target, velocity, 0.25f, Mathf::Infinity, 1.0f / 60);
        // The dot product starts at -169 and rises towards 0 as the position closes in; a positive
        // value means it went beyond the target.
        ASSERT_LE(Vector3::Dot(position - target, target), 1e-4f) << "passed the target at frame " << frame;
    }
    EXPECT_TRUE(Near(position, target, 1e-3f));
}

TEST(VectorTest, PrintsShortestFloats) {
    std::ostringstream out;
    out << Vector3(0.1f, 1, -2.5f) << ' ' << Vector2(3, 0.25f) << ' ' << Vector4(1, 2, 3, 4);
    // Each number uses the fewest digits that identify the float: 0.1 and not 0.100000001, and
    // whole numbers have no decimal point.
    EXPECT_EQ(out.str(), "(0.1, 1, -2.5) (3, 0.25) (1, 2, 3, 4)");
}

} // namespace
} // namespace engine
