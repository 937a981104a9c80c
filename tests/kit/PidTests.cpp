/*
 * Checks the PID controllers on one axis, on vectors and on rotations, first by single updates
 * with numbers worked out by hand, then in closed loops. In a loop the controller's output
 * accelerates a simulated body, whose new state is the next update's input, until it rests on the
 * goal. Gains are held in a shared settings object, while each controller keeps its own previous
 * error and error sum. Bad input must give finite output, leave the sum alone and log an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/math/MathTestUtil.h"
#include "kit/pid/PidController1.h"
#include "kit/pid/PidController3.h"
#include "kit/pid/PidControllerRotation.h"
#include "kit/pid/PidControllerRotationBase.h"

using engine::Quaternion;
using engine::Vector3;
using engine::test::Near;
using namespace Tovik;

namespace {

// Order is proportional, integral, derivative; a zero switches that term off, so a test can look
// at one term alone.
std::shared_ptr<PidSettings> Gains(float kp, float ki, float kd) { return std::make_shared<PidSettings>(kp, ki, kd); }

// A unit mass on a line driven by the controller's force, integrated semi-implicitly.
struct MassOnALine {
    float x = 0, v = 0;
    void Step(float force, float dt) {
        // Velocity goes first, so the position moves with the new velocity.
        v += force * dt;
        x += v * dt;
    }
};

} // namespace

TEST(PidController1Test, IntegralUsesThePreviousSumAndTrapezoids) {
    PidController1 pid(Gains(0, 1, 0));
    EXPECT_FLOAT_EQ(pid.Update(0, 1, 0.1f), 0);
    // The output uses the sum from before this update. The first update added (0 + 1) / 2 · 0.1 =
    // 0.05, returned here; this one adds (1 + 1) / 2 · 0.1 = 0.1, so the next returns 0.15.
    EXPECT_FLOAT_EQ(pid.Update(0, 1, 0.1f), 0.05f);
    EXPECT_FLOAT_EQ(pid.Update(0, 1, 0.1f), 0.15f);
    float sum = pid.ErrorSum();
    pid.Update(0, 1, 0);  // no time: no integration
    EXPECT_FLOAT_EQ(pid.ErrorSum(), sum);
}

TEST(PidController1Test, DerivativeOnlyOnceStartedAndWithTime) {
    PidController1 pid(Gains(0, 0, 2));
    // There is no earlier error yet. Taking it as 0 would give a kick of 5 · 2 / 0.1 = 100.
    EXPECT_EQ(pid.Update(0, 5, 0.1f), 0);       // first update
    EXPECT_FLOAT_EQ(pid.Update(0, 6, 0.1f), 20);  // (6 − 5)·2 / 0.1
    EXPECT_EQ(pid.Update(0, 7, 0), 0);           // no time
    pid.Reset();
    EXPECT_EQ(pid.Update(0, 9, 0.1f), 0);
    // A copy of the state, with the error of 9 just stored; it has to survive the Restore that
    // follows.
    PidState<float> saved = pid.State();
    pid.Restore({1, 2});
    EXPECT_EQ(pid.PrevError(), 1);
    EXPECT_EQ(pid.ErrorSum(), 2);
    pid.Restore(saved);
    EXPECT_EQ(pid.PrevError(), 9);
}

TEST(PidController1Test, StepResponsesSettleOnTheGoal) {
    struct Case { float kp, ki, kd, goal; };
    for (Case c : {Case{4, 0, 3, 1}, Case{10, 1, 6, -2}, Case{25, 5, 10, 3}}) {
        SCOPED_TRACE(c.kp);
        PidController1 pid(Gains(c.kp, c.ki, c.kd));
        MassOnALine body;
        const float dt = 0.02f;
        float peak = 0;
        // 1500 steps of 0.02 s are 30 s of simulated time.
        for (int step = 0; step < 1500; ++step) {
            body.Step(pid.Update(body.x, c.goal, dt), dt);
            peak = std::max(peak, std::fabs(body.x));
            ASSERT_TRUE(std::isfinite(body.x));
        }
        // The tolerance is 1 % of the goal's size, so 0.02 for the goal of -2.
        EXPECT_NEAR(body.x, c.goal, 1e-2f * std::fabs(c.goal));
        EXPECT_NEAR(body.v, 0, 1e-2f);
        EXPECT_LT(peak, 1.5f * std::fabs(c.goal));  // damped: overshoot stays bounded
        // At rest on the goal the integral no longer grows: no wind-up.
        float sum = pid.ErrorSum();
        for (int step = 0; step < 100; ++step) body.Step(pid.Update(body.x, c.goal, dt), dt);
        EXPECT_NEAR(pid.ErrorSum(), sum, 2e-2f);
    }
}

TEST(PidController1Test, NonFiniteGoalsAndTimesPassNoNaNOn) {
    engine::LogCapture log;
    PidController1 pid(Gains(1, 1, 1));
    // Leaves an error of 1 and a sum of 0.05, so a state that was wrongly cleared would show.
    pid.Update(0, 1, 0.1f);
    PidState<float> before = pid.State();
    EXPECT_EQ(pid.Update(0, NAN, 0.1f), 0);
    EXPECT_EQ(pid.Update(0, INFINITY, 0.1f), 0);
    EXPECT_EQ(pid.PrevError(), before.prevE);
    EXPECT_EQ(pid.ErrorSum(), before.eSum);
    // A bad time step still gives a finite output, but nothing is added to the sum.
    EXPECT_TRUE(std::isfinite(pid.Update(0, 1, NAN)));
    EXPECT_TRUE(std::isfinite(pid.Update(0, 1, -1)));
    EXPECT_EQ(pid.ErrorSum(), before.eSum);
    // One error for each bad call: two goals and two time steps.
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 4);
}

TEST(PidController3Test, SharedSettingsChangeEveryUser) {
    auto gains = Gains(1, 0, 0);
    PidController3 a(gains), b(gains);
    // Changed after both controllers were built, so they must read the gains at each update and
    // not keep a copy.
    gains->kp = 3;
    EXPECT_TRUE(Near(a.Update({0, 0, 0}, {1, 2, 3}, 0.1f), {3, 6, 9}));
    EXPECT_TRUE(Near(b.Update({1, 1, 1}, {1, 1, 2}, 0.1f), {0, 0, 3}));
    EXPECT_TRUE(Near(a.Update({0, 0, 0}, {NAN, 0, 0}, 0.1f), {}));
}

TEST(PidControllerRotationTest, LogTakesTheShorterWay) {
    struct Case { float degrees; float expected; };
    for (Case c : {Case{0, 0}, Case{90, engine::Mathf::PI / 2}, Case{270, -engine::Mathf::PI / 2},
                   Case{-90, -engine::Mathf::PI / 2}, Case{179, 179 * engine::Mathf::Deg2Rad}}) {
        SCOPED_TRACE(c.degrees);
        PidControllerRotation pid(Gains(1, 0, 0));
        // With a proportional gain of 1 alone, the torque is the rotation vector itself: axis
        // times angle in radians. 270 degrees one way is 90 the other, hence -π/2, while 179 is
        // still under half a turn and keeps its sign.
        Vector3 torque = pid.Update(Quaternion::identity, Quaternion::AngleAxis(c.degrees, Vector3::up), 0.02f, 1);
        EXPECT_TRUE(Near(torque, {0, c.expected, 0}, 1e-4f));
    }
}

TEST(PidControllerRotationTest, RotationPidTurnsASpinningBodyOntoItsGoal) {
    PidControllerRotation pid(Gains(20, 0, 8));
    Quaternion q = Quaternion::identity;
    Vector3 w;
    Quaternion goal = Quaternion::Euler(30, 120, -45);
    const float dt = 0.01f;
    for (int step = 0; step < 1000; ++step) {
        w += pid.Update(q, goal, dt, 1) * dt;  // unit inertia
        Vector3 turn = w * dt;
        // The length of the small turn is its angle in radians, converted because AngleAxis takes
        // degrees. It multiplies from the left since the angular velocity is in world axes, and
        // normalizing keeps rounding from building up over 1000 steps.
        q = Quaternion::Normalize(Quaternion::AngleAxis(turn.magnitude() * engine::Mathf::Rad2Deg, turn.normalized()) * q);
    }
    EXPECT_TRUE(engine::test::SameRotation(q, goal, 0.5f));
}

TEST(PidAxisControllersTest, GoalOnTheCurrentRotationGivesNoTorqueAndPitchActsAboutX) {
    auto gains = Gains(2, 0, 0);
    PidControllerPitch pitch(gains);
    PidControllerYaw yaw(gains);
    PidControllerRoll roll(gains);
    Quaternion body = Quaternion::Euler(10, 20, 30);
    // The body is turned about all three axes, so a zero here shows that only the difference to
    // the goal counts.
    EXPECT_TRUE(Near(pitch.Update(body, body, 0.02f), {}, 1e-5f));
    EXPECT_TRUE(Near(yaw.Update(body, body, 0.02f), {}, 1e-5f));
    EXPECT_TRUE(Near(roll.Update(body, body, 0.02f), {}, 1e-5f));

    Quaternion pitched = Quaternion::AngleAxis(90, Vector3::right);
    Vector3 torque = pitch.Update(Quaternion::identity, pitched, 0.02f);
    // Gain 2 times a quarter turn of π/2, so π.
    EXPECT_NEAR(torque.x, 2 * engine::Mathf::PI / 2, 1e-4f);
    EXPECT_NEAR(torque.y, 0, 1e-5f);
    EXPECT_NEAR(torque.z, 0, 1e-5f);
    // A pure pitch must leave the other two axes without torque.
    EXPECT_TRUE(Near(yaw.Update(Quaternion::identity, pitched, 0.02f), {}, 1e-4f));
    EXPECT_TRUE(Near(roll.Update(Quaternion::identity, pitched, 0.02f), {}, 1e-4f));
    // The yaw torque of a body turned about its own x acts about that body's y.
    Quaternion tilted = Quaternion::AngleAxis(90, Vector3::right);
    Vector3 yawTorque = yaw.Update(tilted, tilted * Quaternion::AngleAxis(45, Vector3::up), 0.02f);
    // The tilt carries the body's y onto the world's z, so a torque left in body axes would point
    // the wrong way here.
    EXPECT_TRUE(Near(yawTorque.normalized(), tilted * Vector3::up, 1e-4f));
}

TEST(PidAxisControllersTest, NormalizeRadianWrapsOnce) {
    const float pi = engine::Mathf::PI;
    // Past π a full turn is taken off: 1.5π - 2π = -0.5π. The next line adds one below -π, and
    // 0.25 is in range and stays.
    EXPECT_FLOAT_EQ(PidControllerRotationBase::NormalizeRadian(1.5f * pi), -0.5f * pi);
    EXPECT_FLOAT_EQ(PidControllerRotationBase::NormalizeRadian(-1.5f * pi), 0.5f * pi);
    EXPECT_FLOAT_EQ(PidControllerRotationBase::NormalizeRadian(0.25f), 0.25f);
    engine::LogCapture log;
    PidControllerYaw yaw(Gains(1, 0, 0));
    // One NaN component in the goal is enough to give zero torque and a single error.
    EXPECT_TRUE(Near(yaw.Update(Quaternion::identity, Vector3(NAN, 0, 1), 0.02f), {}));
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 1);
}
