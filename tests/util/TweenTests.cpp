/*
 * Steps tween coroutines by hand and records each value they pass to their callback.
 * Time::BeginFrame sets the frame's length and must come before the MoveNext that is meant to
 * consume it. The tests fix how many steps a tween takes, alone or nested in another routine,
 * which clock it follows and the shape of its easing curves. The last test covers FixedLerp and
 * FixedSlerp, which are plain functions without a coroutine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"
#include "game/flow/ManualCoroutine.h"
#include "support/EngineGlobals.h"
#include "util/Tween.h"

using engine::Quaternion;
using engine::Routine;
using engine::Time;
using engine::Vector3;

namespace {

struct TweenTest : ::testing::Test, testing_support::EngineGlobalsReset {
    std::vector<float> values;
    // Captures the fixture itself, so every tween given this callback appends to the same list;
    // tests that start a second tween clear it first or use another list.
    Tween::Callback record = [this](float v) { values.push_back(v); };

    /// Advances a runner one frame of `dt` seconds at a time; returns the number of steps until it ended.
    static int RunFrames(ManualCoroutine& runner, float dt, int maxSteps = 100) {
        for (int step = 1; step <= maxSteps; ++step) {
            Time::BeginFrame(dt);
            if (!runner.MoveNext()) return step;
        }
        // Real counts start at 1, so -1 can only mean that the routine was still running. The cap
        // keeps a tween that never ends from hanging the test.
        return -1;
    }
};

} // namespace

TEST_F(TweenTest, ZeroDurationReportsOneOnceAndEndsInTheSameStep) {
    Routine tween = Tween::CoLerp(0, record);
    // No frame has begun, yet the first step reports the final value and ends: with no duration
    // there is no elapsed time to divide.
    EXPECT_FALSE(tween.MoveNext());
    EXPECT_EQ(values, std::vector<float>{1.0f});

    values.clear();
    Routine negative = Tween::CoOutBack(-1, record);
    EXPECT_FALSE(negative.MoveNext());
    EXPECT_EQ(values, std::vector<float>{1.0f});
}

TEST_F(TweenTest, QuarterSecondFramesGiveFourValuesThenEndOnTheFifthStep) {
    Routine tween = Tween::CoLerp(1, record);
    int steps = 0;
    for (bool running = true; running && steps < 10;) {
        Time::BeginFrame(0.25f);
        running = tween.MoveNext();
        ++steps;
    }
    // Four frames bring the clock to 1 second, and the step that reports 1.0 still yields. The
    // fifth resume only finishes and reports nothing.
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(TweenTest, InsideAParentRoutineTheLastValueCostsOneMoreFrame) {
    bool after = false;
    // The callback and the flag are parameters, not captures: a coroutine copies its parameters
    // into its own frame, while captures stay in the lambda object.
    auto parent = [](Tween::Callback cb, bool* done) -> Routine {
        co_yield Tween::CoLerp(0.5f, cb);
        *done = true;
    };
    // The frame must begin before the runner is built, because construction already runs the first
    // step: 0.25 s of 0.5 s gives the value 0.5.
    Time::BeginFrame(0.25f);
    ManualCoroutine runner(parent(record, &after));
    EXPECT_EQ(values, std::vector<float>{0.5f}) << "the first step carries one frame's progress";
    // The first of these steps reports 1.0; the second ends the tween and lets the parent run on
    // to set its flag.
    EXPECT_EQ(RunFrames(runner, 0.25f), 2);
    EXPECT_EQ(values, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_TRUE(after);
}

TEST_F(TweenTest, RealTimeRunsWhileTimeIsFrozenAndScaledTimeStandsStill) {
    Time::timeScale = 0;
    std::vector<float> scaled;
    Routine real = Tween::CoLerp(1, record, true);
    Routine frozen = Tween::CoLerp(1, [&](float v) { scaled.push_back(v); });
    Routine realBack = Tween::CoOutBack(1, nullptr, true);
    for (int i = 0; i < 3; ++i) {
        Time::BeginFrame(0.5f);
        real.MoveNext();
        frozen.MoveNext();
    }
    EXPECT_EQ(values, (std::vector<float>{0.5f, 1.0f}));
    // The frozen tween still reports on each step, but its progress stays at 0 because scaled time
    // does not advance.
    EXPECT_EQ(scaled, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(real.done());
    EXPECT_FALSE(frozen.done());
    // A tween with no callback still keeps its clock.
    Time::BeginFrame(0.5f);
    realBack.MoveNext();
    Time::BeginFrame(0.5f);
    realBack.MoveNext();
    // Two half-second frames have used up the duration, so this resume ends the tween without a
    // new frame.
    EXPECT_FALSE(realBack.MoveNext());
}

TEST_F(TweenTest, EasingCurvesAtKnownPoints) {
    struct Case {
        const char* name;
        Routine (*make)(float, Tween::Callback);
        float atQuarter, atHalf;
    };
    // The In curves are powers of t and the Out curves their mirror image: at a quarter, InCubic
    // is 0.25^3 = 0.015625 and OutCubic is 1 - 0.75^3 = 0.578125.
    const Case cases[] = {
        {"InCubic", &Tween::CoInCubic, 0.015625f, 0.125f},
        {"OutCubic", &Tween::CoOutCubic, 0.578125f, 0.875f},
        {"InQuart", &Tween::CoInQuart, 0.00390625f, 0.0625f},
        {"OutQuart", &Tween::CoOutQuart, 0.68359375f, 0.9375f},
        {"InQuint", &Tween::CoInQuint, 0.0009765625f, 0.03125f},
        {"OutQuint", &Tween::CoOutQuint, 0.7626953125f, 0.96875f},
        // Fourth powers on both halves: 8 t^4 below the middle, 1 - 0.5 (2 - 2t)^4 from it on.
        {"InOutQuint", &Tween::CoInOutQuint, 0.03125f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        values.clear();
        Routine tween = c.make(1, record);
        for (int i = 0; i < 4; ++i) {
            Time::BeginFrame(0.25f);
            tween.MoveNext();
        }
        ASSERT_EQ(values.size(), 4u);
        EXPECT_NEAR(values[0], c.atQuarter, 1e-6f);
        EXPECT_NEAR(values[1], c.atHalf, 1e-6f);
        EXPECT_FLOAT_EQ(values[3], 1.0f);
    }
}

TEST_F(TweenTest, OutBackOvershootsThenSettlesAtOne) {
    Routine tween = Tween::CoOutBack(1, record);
    while (true) {
        // Frames of 0.02 s sample the curve about fifty times, close enough to catch the overshoot
        // of roughly a tenth.
        Time::BeginFrame(0.02f);
        if (!tween.MoveNext()) break;
    }
    ASSERT_FALSE(values.empty());
    float peak = *std::max_element(values.begin(), values.end());
    EXPECT_GT(peak, 1.09f);
    EXPECT_LT(peak, 1.11f);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
}

TEST_F(TweenTest, FixedLerpConvertsA60FpsRatioToTheFrameTime) {
    EXPECT_NEAR(Tween::FixedLerp(0.0f, 10.0f, 0.1f, 1.0f / 60), 1.0f, 1e-5f);
    // At 1/30 s two 60 fps steps have passed, each leaving 0.9 of the gap: 1 - 0.9^2 = 0.19, and
    // 0.19 * 10 = 1.9.
    EXPECT_NEAR(Tween::FixedLerp(0.0f, 10.0f, 0.1f, 1.0f / 30), 1.9f, 1e-5f);
    for (float dt : {0.001f, 1.0f / 60, 0.5f}) EXPECT_FLOAT_EQ(Tween::FixedLerp(3.0f, 7.0f, 1.0f, dt), 7.0f);

    // A negative delta reads the frame's scaled delta time.
    Time::BeginFrame(1.0f / 30);
    EXPECT_NEAR(Tween::FixedLerp(0.0f, 10.0f, 0.1f), 1.9f, 1e-4f);

    Vector3 v = Tween::FixedLerp(Vector3{0, 0, 0}, Vector3{10, -20, 30}, 0.1f, 1.0f / 60);
    EXPECT_NEAR(v.x, 1, 1e-5f);
    EXPECT_NEAR(v.y, -2, 1e-5f);
    EXPECT_NEAR(v.z, 3, 1e-5f);

    // A ratio beyond 1 would overshoot; the blend is clamped to the target.
    EXPECT_FLOAT_EQ(Tween::FixedLerp(0.0f, 10.0f, 1.5f, 1.0f / 60), 10.0f);

    Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(Tween::FixedSlerp(Quaternion::identity, to, 1.0f, 1.0f / 60), to), 0.0f, 1e-3f);
    // A tenth of the 90 degree turn, at exactly one 60 fps frame, is 9 degrees.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Tween::FixedSlerp(Quaternion::identity, to, 0.1f, 1.0f / 60)), 9.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(Tween::FixedLerp(Quaternion::identity, to, 1.0f, 1.0f / 60), to), 0.0f, 1e-3f);
}
