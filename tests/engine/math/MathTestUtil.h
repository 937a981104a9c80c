/*
 * Helpers for the math tests: comparisons with a tolerance, and a repeatable source of random
 * input. The comparisons return an AssertionResult, so that EXPECT_TRUE prints the values involved
 * when one fails. They are written so that a NaN makes the check fail.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/Math.h"

namespace engine::test {

inline ::testing::AssertionResult Near(const Vector2& actual, const Vector2& expected, float tolerance = 1e-5f) {
    // Measures the length of the difference, not the components one by one. A tolerance of 0 asks
    // for equality.
    if ((actual - expected).magnitude() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    if ((actual - expected).magnitude() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

inline ::testing::AssertionResult Near(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance = 1e-4f) {
    // The negated <= matters: a comparison with NaN is false, so a NaN element is reported,
    // whereas testing for > tolerance would let it through. The message names the first element
    // that differs.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(actual.m[i] - expected.m[i]) <= tolerance))
            return ::testing::AssertionFailure() << actual << " differs from " << expected << " at m[" << i << "]";
    return ::testing::AssertionSuccess();
}

/// Same rotation (q and -q count as equal), within toleranceDegrees.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDegrees = 1e-3f) {
    float angle = Quaternion::Angle(actual, expected);
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is " << angle << " degrees away from " << expected;
}

/// Angles equal modulo 360, within toleranceDegrees.
inline ::testing::AssertionResult SameAngles(const Vector3& actual, const Vector3& expected, float toleranceDegrees = 1e-3f) {
    // DeltaAngle takes the shorter way round, so 359.9999 and 0 are 0.0001 apart, not almost 360.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(Mathf::DeltaAngle(actual[i], expected[i])) <= toleranceDegrees))
            return ::testing::AssertionFailure() << actual << " differs from " << expected << " in component " << i;
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult IsUnit(const Quaternion& q, float tolerance = 1e-5f) {
    // The dot product of q with itself is its squared length.
    float length = std::sqrt(Quaternion::Dot(q, q));
    if (std::fabs(length - 1.0f) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << q << " has length " << length;
}

/// Deterministic source of test rotations and vectors.
struct RandomMath {
    // The fixed seed makes a new RandomMath repeat the same sequence. A fixture that holds one
    // starts it afresh for each test, so results do not depend on which tests ran before.
    std::mt19937 engine{12345};
    float Range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); }
    // Braces evaluate from left to right, so x, y and z are drawn in that order.
    Vector3 InBox(float extent) { return {Range(-extent, extent), Range(-extent, extent), Range(-extent, extent)}; }
    Quaternion Rotation() { return Quaternion::Euler(Range(0, 360), Range(0, 360), Range(0, 360)); }
};

} // namespace engine::test
