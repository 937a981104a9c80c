/*
 * Pins down the scalar helpers at the places where versions of them tend to differ: mixed int and
 * float arguments, halves, values outside the int range, empty ranges, negative time and angles
 * across 360. Most cases are single calls with known results, in part checked at compile time. The
 * SmoothDamp test instead runs many frames, feeding position and velocity back in.
 */
#include <gtest/gtest.h>

#include <climits>
#include <type_traits>

#include "engine/core/Mathf.h"

namespace engine {
namespace {

TEST(MathfTest, MixedArgumentsPickTheFloatOverload) {
    float x = 1.5f;
    // A float with two ints must not pick the int version, which would cut 1.5 down to 1 before
    // clamping.
    static_assert(std::is_same_v<decltype(Mathf::Clamp(x, 0, 1)), float>);
    static_assert(std::is_same_v<decltype(Mathf::Clamp(5, 0, 3)), int>);
    static_assert(std::is_same_v<decltype(Mathf::Max(x, 2)), float>);
    static_assert(Mathf::Clamp(5, 0, 3) == 3);
    static_assert(Mathf::Min({3.0f, -1.0f, 2.0f}) == -1.0f);
    static_assert(Mathf::Max({3, 7, 2}) == 7);
    // An empty list gives 0, so no first element is read.
    static_assert(Mathf::Max(std::initializer_list<float>{}) == 0.0f);
    EXPECT_EQ(Mathf::Clamp(x, 0, 1), 1.0f);
}

TEST(MathfTest, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
}

TEST(MathfTest, RoundingHalvesGoToEven) {
    struct Case { float in; int out; };
    // 0.5 and 2.5 go down to 0 and 2, 1.5 and 3.5 go up to 2 and 4. The neighbors of 2.5 show that
    // only an exact half is treated so. Values outside int stop at its limits, where a plain cast
    // would be undefined.
    for (Case c : {Case{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
                   {2.4999998f, 2}, {2.5000002f, 3}, {-2.7f, -3}, {1e10f, INT_MAX}, {-1e10f, INT_MIN}}) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    }
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
    // NaN has no nearest integer and is mapped to 0.
    EXPECT_EQ(Mathf::RoundToInt(NAN), 0);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1e20f), INT_MAX);
}

TEST(MathfTest, InterpolationClampsAndInverts) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // The range may run downwards: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    // Equal ends would mean a division by zero; the result is 0.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    // t * t * (3 - 2 * t) at 0.25 is 0.0625 * 2.5 = 0.15625, scaled by 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2), 10);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_EQ(Mathf::MoveTowards(0, 2, 3), 2);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
}

TEST(MathfTest, RepeatAndPingPongWrapNegativeTime) {
    struct Case { float t, length, repeat, pingPong; };
    // PingPong has a period of twice the length. For t = -4 and length 3, Repeat adds 6 and gives
    // 2; PingPong wraps to 2 within its period of 6 and is still on the way up. For t = -1 it
    // wraps to 5, on the way down, giving 6 - 5 = 1.
    for (Case c : {Case{0, 3, 0, 0}, {2, 3, 2, 2}, {3, 3, 0, 3}, {4, 3, 1, 2}, {7, 3, 1, 1}, {-1, 3, 2, 1}, {-4, 3, 2, 2}}) {
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t;
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << c.t;
    }
}

TEST(MathfTest, AnglesGoTheShortWayRound) {
    struct Case { float from, to, delta; };
    // Results lie above -180 and up to 180 inclusive: 181 becomes -179, while a half turn stays
    // positive.
    for (Case c : {Case{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 181, -179}, {720, 10, 10}, {-90, 90, 180}}) {
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.from, c.to), c.delta) << c.from << " -> " << c.to;
    }
    // The result is not wrapped back: 350 plus half of the 20 degree gap is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 2), 370);  // t is clamped
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // The step of 30 exceeds the gap of 20, so the target comes back as given: 10, not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershootAndRespectsMaxSpeed) {
    float position = 0;
    float velocity = 0;
    float previous = 0;
    // 300 frames of 1/60 s are 5 seconds. SmoothDamp updates velocity through its reference, so
    // the same variable has to be passed on from frame to frame.
    for (int frame = 0; frame < 300; ++frame) {
        position = Mathf::SmoothDamp(position, 10, velocity, 0.3f, Mathf::Infinity, 1.0f / 60);
        ASSERT_LE(position, 10.0f);
        ASSERT_GE(position, previous);
        previous = position;
    }
    EXPECT_NEAR(position, 10, 1e-3f);

    position = 0;
    // Velocity left over from the first run would carry into this one.
    velocity = 0;
    for (int frame = 0; frame < 60; ++frame) {
        float before = position;
        position = Mathf::SmoothDamp(position, 100, velocity, 0.1f, 2.0f, 1.0f / 60);
        // Capped at maxSpeed, up to the spring's own easing.
        EXPECT_LE(position - before, 2.0f / 60 * 1.01f);
    }
    // At 2 units per second for one second the position nears 2, so this shows that the cap slows
    // the motion without stalling it.
    EXPECT_GT(position, 1.5f);

    // A large step lands exactly on the target instead of passing it.
    velocity = 50;
    EXPECT_EQ(Mathf::SmoothDamp(9.9f, 10, velocity, 0.1f, Mathf::Infinity, 0.5f), 10.0f);
    // Velocity must be cleared too, or the next call would carry the value past the target.
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MathfTest, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    // The tolerance grows with the values: a gap of 0.5 passes at a million, while 0.0001 fails at
    // 1.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // Around zero it shrinks with them, so even 1e-30 is told apart from 0.
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

} // namespace
} // namespace engine
