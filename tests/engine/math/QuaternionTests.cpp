/*
 * Pins down how quaternions turn vectors, convert to and from angles, and interpolate, in a
 * left-handed space with y up and z forward. The direction tests come first and fix the sign and
 * order of turns; later tests lean on that by using Euler and AngleAxis to build their expected
 * results. Rotations are mostly compared by SameRotation rather than component by component,
 * because q and -q turn vectors identically. Exact equality is kept for results that must come
 * back untouched, such as the identity returned for degenerate input. Random and near-singular
 * inputs cover the ranges that hand-picked cases miss.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"

namespace engine {
namespace {

using test::IsUnit;
using test::Near;
using test::SameAngles;
using test::SameRotation;

// Evaluated at compile time, so a wrong default stops the build. A default quaternion must be the
// identity, with w = 1, and not four zeros.
static_assert(Quaternion{} == Quaternion::identity);
static_assert(Quaternion::identity * Vector3(1, 2, 3) == Vector3(1, 2, 3));

TEST(QuaternionTest, PositiveAnglesTurnTheWorldAxesTheLeftHandedWay) {
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right));
    EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right));
    // The axis has length 5 here: AngleAxis has to normalize it, or the result would not be a pure
    // 90 degree turn.
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up * 5) * Vector3::right, Vector3::back));
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    // Each of these gives a different answer under any other order.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 90, 0) * Vector3::forward, Vector3::down));
    // Traced: the z turn takes up to left, then the y turn takes left to forward. With y first, up
    // would stay put and then end at left.
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 90) * Vector3::up, Vector3::forward));
    // Here z takes right to up and x takes up to forward; with x first, right would stay on the x
    // axis and end at up.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 90) * Vector3::right, Vector3::forward));

    test::RandomMath random;
    for (int i = 0; i < 50; ++i) {
        Vector3 e{random.Range(-360, 360), random.Range(-360, 360), random.Range(-360, 360)};
        // The product reads right to left, so z is applied first and y last. This spells out the
        // same order with single-axis turns, independently of how Euler computes it.
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) * Quaternion::AngleAxis(e.x, Vector3::right) *
                              Quaternion::AngleAxis(e.z, Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed)) << e;
        EXPECT_TRUE(IsUnit(Quaternion::Euler(e)));
    }
}

TEST(QuaternionTest, ProductAppliesTheRightOperandFirst) {
    Quaternion a = Quaternion::Euler(10, 70, -30);
    Quaternion b = Quaternion::Euler(-45, 5, 120);
    Vector3 v{0.3f, -2, 1.5f};
    // Swapping the operands of a * b would fail here, since these two rotations share no axis and
    // do not commute.
    EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-5f));
    EXPECT_NEAR((a * v).magnitude(), v.magnitude(), 1e-5f);
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
    // Traced examples: 120 about x lies past the pole, so it reads as x = 180 - 120 = 60 with y
    // and z turned by 180. {90, 30, 20} keeps only y - z = 10 and reads {90, 10, 0}; {-90, 30, 20}
    // keeps y + z = 50 and reads {270, 50, 0}.
    struct Case { Vector3 in; Vector3 expected; };
    // Inputs in the canonical range read back as given; others as an equivalent triple.
    // At x = 90 only y - z is defined, at x = 270 only y + z; z reads 0 there.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 180, 270}, {45, 180, 270}},
        {{89, 359, 1}, {89, 359, 1}},
        {{271, 200, 300}, {271, 200, 300}},
        {{0, 0, 180}, {0, 0, 180}},
        {{120, 0, 0}, {60, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, 0, 45}, {270, 45, 0}},
        {{90, 0, 0}, {90, 0, 0}},
        {{0, -0.0001f, 0}, {0, 359.9999f, 0}},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f) << c.in;
            // The upper bound is strict. Adding 360 to a tiny negative angle can round to exactly
            // 360 in float, where neighbouring values are about 3e-5 apart, so a plain wrap is not
            // enough.
            EXPECT_LT(e[i], 360.0f) << c.in;
        }
        EXPECT_TRUE(SameAngles(e, c.expected, 2e-3f)) << c.in;
        // Converting back guards the meaning as well as the numbers: whatever triple is read must
        // rebuild the rotation it came from.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << c.in;
    }
}

TEST(QuaternionTest, EulerAnglesRoundTripNearTheGimbalAndForAnyRotation) {
    // The x values close in on both poles from either side. 90.001 is already past the pole, so it
    // must read as an x just under 90 with y and z turned by 180.
    for (float x : {89.0f, 89.9f, 89.99f, 89.999f, 90.001f, 90.01f, 269.99f, 270.0f, 270.01f}) {
        for (float y : {0.0f, 37.0f, 200.0f}) {
            for (float z : {0.0f, 15.0f, 300.0f}) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.eulerAngles();
                // The tolerance is wider than in the other round trips because near a pole a tiny
                // rounding error in the quaternion becomes a much larger one in the angles.
                EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-2f)) << Vector3(x, y, z) << " read " << e;
                EXPECT_LT(e.x, 360.0f);
                // x covers only the half turn from 270 through 0 to 90; the other half is
                // expressed through y and z, which keeps the reading unique away from the poles.
                EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << e;
            }
        }
    }
    test::RandomMath random;
    for (int i = 0; i < 200; ++i) {
        Quaternion q = random.Rotation();
        EXPECT_TRUE(SameRotation(Quaternion::Euler(q.eulerAngles()), q)) << q;
    }
    // A reading through a long chain of products still decomposes.
    Quaternion drift = Quaternion::identity;
    // A thousand products pile up rounding error, so the result may be slightly off unit length
    // when its angles are read.
    for (int i = 0; i < 1000; ++i) drift = drift * Quaternion::Euler(0.3f, 0.7f, -0.2f);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(drift.eulerAngles()), drift, 1e-2f));
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpUpright) {
    // Includes directions that are not unit length and ones straight up and down, where the
    // default up is parallel to the view and cannot fix the roll.
    const Vector3 directions[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-3, 0, 0.5f}, {1, 2, 3}, {0.2f, -5, 0.1f},
                                  {0, 1, 0}, {0, -1, 0}, {0, 7, 0}};
    for (const Vector3& d : directions) {
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_TRUE(IsUnit(q)) << d;
        EXPECT_TRUE(Near(q * Vector3::forward, d.normalized(), 1e-5f)) << d;
        Vector3 right = q * Vector3::right;
        Vector3 up = q * Vector3::up;
        // Cross(up, forward) equals right in this handedness. A mirrored basis would give the
        // opposite sign even though forward still pointed the right way.
        EXPECT_TRUE(Near(Vector3::Cross(up, q * Vector3::forward), right, 1e-5f)) << "not a proper rotation: " << d;
        // Upright only has a meaning away from the vertical. {0.2, -5, 0.1} normalizes to y of
        // about -0.999 and is skipped; {1, 2, 3} gives about 0.53 and is checked.
        if (std::fabs(d.normalized().y) < 0.99f) {
            EXPECT_NEAR(right.y, 0, 1e-5f) << "rolled: " << d;
            EXPECT_GT(up.y, 0) << d;
        }
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down), Quaternion::Euler(90, 0, 0)));
    // A zero vector has no direction to look in, so the result is exactly the identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);

    // With an explicit up along right, forward stays and the object rolls: z = +90 would take up
    // to left, so up to right is -90.
    Quaternion rolled = Quaternion::LookRotation(Vector3::forward, Vector3::right);
    EXPECT_TRUE(Near(rolled * Vector3::up, Vector3::right));
    EXPECT_TRUE(SameRotation(rolled, Quaternion::Euler(0, 0, -90)));
}

TEST(QuaternionTest, FromToRotationTakesTheShortestTurn) {
    // The later pairs are opposite or nearly so. Their cross product is zero or tiny, so it gives
    // no usable turn axis, and some perpendicular has to serve instead.
    const Vector3 pairs[][2] = {{{0, 0, 1}, {1, 0, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}}, {{0, 1, 0}, {0, 1, 0}},
                                {{0, 1, 0}, {0, -3, 0}}, {{1, 0, 0}, {-1, 0, 0}}, {{1, 1, 1}, {-1, -1, -1}},
                                {{0, 0, 1}, {0.0001f, 0, -1}}};
    for (const auto& p : pairs) {
        Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        EXPECT_TRUE(IsUnit(q)) << p[0] << " -> " << p[1];
        EXPECT_TRUE(Near(q * p[0].normalized(), p[1].normalized(), 1e-5f)) << p[0] << " -> " << p[1];
        // Landing on the target is not enough: a turn with extra twist about the target would land
        // there too. Matching the angle between the vectors rules that out.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(p[0], p[1]), 1e-2f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    test::RandomMath random;
    for (int i = 0; i < 20; ++i) {
        Quaternion q = random.Rotation();
        Vector3 v = random.InBox(10);
        EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v, 1e-4f));
        EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
    }
    // Not only the conjugate: a scaled quaternion still inverts.
    Quaternion scaled{0, 0, 0, 2};
    // The inverse is the conjugate divided by the squared length: w = 2 / 4 = 0.5, and 2 * 0.5 =
    // 1. The conjugate alone would give w = 4. These values are exact in float, hence the exact
    // comparison.
    EXPECT_EQ(scaled * Quaternion::Inverse(scaled), Quaternion::identity);
}

TEST(QuaternionTest, AngleIsSignInsensitiveAndAccurateForSmallAngles) {
    Quaternion q = Quaternion::Euler(20, 40, 60);
    Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    EXPECT_NEAR(Quaternion::Angle(q, negated), 0, 1e-4f);
    // Multiplying on the right by a 30 degree turn moves any q by 30 degrees, whatever q is.
    EXPECT_NEAR(Quaternion::Angle(q, q * Quaternion::AngleAxis(30, {1, 1, 0})), 30, 1e-3f);
    // The half angle is 0.005 degrees, whose cosine differs from 1 by about 4e-9 and rounds to 1
    // in float. An arc cosine of the dot product would therefore read 0 and miss the tolerance.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(0.01f, Vector3::up)), 0.01f, 1e-4f);
    // 270 one way is 90 the other: the result is the shortest angle, at most 180.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(270, Vector3::up)), 90, 1e-3f);
}

TEST(QuaternionTest, AngleAxisRoundTrip) {
    float angle = 0;
    Vector3 axis;
    // The axis has length 5, so it reads back normalized as {0, 0.6, 0.8}.
    Quaternion::AngleAxis(75, {0, 3, 4}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75, 1e-3f);
    EXPECT_TRUE(Near(axis, {0, 0.6f, 0.8f}));
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(axis, Vector3::right);
    EXPECT_EQ(Quaternion::AngleAxis(30, Vector3::zero), Quaternion::identity);
}

TEST(QuaternionTest, SlerpHitsEndpointsMidpointAndTakesTheShortArc) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 100, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 55, 0)));
    // A quarter of the 90 degree arc is 22.5, and 10 + 22.5 = 32.5. This point tells a
    // constant-speed turn from a normalized straight line, which agrees with it only at the ends
    // and the middle.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 32.5f, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 3), b));  // clamped
    // Twice the 90 degree arc past a: 10 + 180 = 190.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::Euler(0, 190, 0)));

    // 0 -> 270 about y is a 90 degree turn the other way; so is 0 -> -b.
    Quaternion far = Quaternion::Euler(0, 270, 0);
    Quaternion farNegated{-far.x, -far.y, -far.z, -far.w};
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity, far, 0.5f), Quaternion::Euler(0, -45, 0)));
    // Negating the end flips the sign of the dot product but not the rotation, so the path must be
    // the same as for far.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::identity, farNegated, 0.5f), Quaternion::Euler(0, -45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(Quaternion::identity, farNegated, 0.5f), Quaternion::Euler(0, -45, 0)));

    // Nearly equal rotations take the straight-line path without dividing by ~0.
    Quaternion close = a * Quaternion::AngleAxis(0.01f, Vector3::right);
    Quaternion mid = Quaternion::Slerp(a, close, 0.5f);
    EXPECT_TRUE(IsUnit(mid));
    EXPECT_NEAR(Quaternion::Angle(a, mid), 0.005f, 1e-3f);
}

TEST(QuaternionTest, LerpIsNormalized) {
    // The plain average of these two has length cos(42.5 degrees), about 0.74, so the unit check
    // fails unless Lerp normalizes. The midpoint is symmetric, hence exactly half of 170.
    Quaternion q = Quaternion::Lerp(Quaternion::identity, Quaternion::Euler(0, 0, 170), 0.5f);
    EXPECT_TRUE(IsUnit(q));
    EXPECT_TRUE(SameRotation(q, Quaternion::Euler(0, 0, 85)));
}

TEST(QuaternionTest, RotateTowardsStepsWithoutOvershoot) {
    Quaternion from = Quaternion::identity;
    Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0)));
    // The step exceeds the 90 degrees left, so the target itself comes back, compared exactly.
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 120), to);
    Quaternion current = from;
    // Nine steps of 10 cover the 90 degrees; the tenth starts at the target, give or take
    // rounding, and must stay there.
    for (int i = 0; i < 10; ++i) current = Quaternion::RotateTowards(current, to, 10);
    EXPECT_TRUE(SameRotation(current, to));
}

TEST(QuaternionTest, NormalizeFallsBackToIdentity) {
    // Zero length cannot be divided out, so the fallback is a valid rotation rather than NaN.
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity);
    EXPECT_TRUE(IsUnit(Quaternion{1, 2, 3, 4}.normalized()));
    EXPECT_EQ(Quaternion::Dot(Quaternion::identity, Quaternion{1, 2, 3, 4}), 4);
}

} // namespace
} // namespace engine
