/*
 * Checks Routine, a lazily started coroutine that hands out one yielded value per MoveNext, and
 * ManualCoroutine, which drives a Routine and the routines nested in it. The runner reads the
 * yielded value to decide whether to go on in the same call, wait for a later frame or enter a
 * nested routine. CoWaitAll, tested last, advances several runners side by side. The runner tests
 * read the global engine clock: Step begins a new frame and then advances the runner, so frame
 * numbers tell when a routine resumed. Construction counts as a step in frame 1 unless it is
 * switched off.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/NotSupportedError.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "game/flow/ManualCoroutine.h"
#include "support/EngineGlobals.h"

using engine::Routine;
using engine::RoutineValue;
using Kind = RoutineValue::Kind;

namespace {

// A type of the test's own. The runner gives it no meaning as a wait, so yielding one costs no
// frame.
struct WaitForSeconds {
    float seconds;
};

// Frames of 0.25 s keep the summed wait times exact in float.
constexpr float kFrame = 0.25f;

// The clock is global state, so SetUp restarts it and each test begins in frame 1.
class ManualCoroutineTest : public testing::Test, private testing_support::EngineGlobalsReset {
protected:
    void SetUp() override { RestartClock(); }

    /// Starts the next frame and advances the runner once, as an owner's per-frame code does.
    static bool Step(ManualCoroutine& runner) {
        // The frame must begin first: the routine reads the frame number and frame time while
        // MoveNext runs.
        engine::Time::BeginFrame(kFrame);
        return runner.MoveNext();
    }
    static int Frame() { return engine::Time::frameCount; }
    /// Back to frame 1, which the runner's construction step runs in.
    static void RestartClock() {
        engine::Time::Reset();
        engine::Time::BeginFrame(kFrame);
    }
};

// Logs one start, then a step after each yield, then the end, so a count of 1 needs two advances.
// The name is taken by value because the body runs after the caller's argument may be gone; the
// log must outlive the routine.
Routine CoLog(std::vector<std::string>* log, std::string name, int frames) {
    log->push_back(name + " start");
    for (int i = 0; i < frames; ++i) {
        co_yield nullptr;
        log->push_back(name + " step");
    }
    log->push_back(name + " end");
}

// Counts frames + 1 steps in all, the first one before any yield: 3 gives 4 steps. endedAt keeps
// its old value unless the body runs to its end.
Routine CoCount(int* steps, int* endedAt, int frames) {
    ++*steps;
    for (int i = 0; i < frames; ++i) {
        co_yield nullptr;
        ++*steps;
    }
    *endedAt = engine::Time::frameCount;
}

// With 0 it throws in its very first step, with 1 in its second.
Routine CoThrowAfter(int frames) {
    for (int i = 0; i < frames; ++i) co_yield nullptr;
    throw std::runtime_error("boom");
}

// Reports through the flag when a coroutine's locals are destroyed.
struct Guard {
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

// Never ends by itself, so the guard can only go when the routine is dropped.
Routine CoHoldGuard(bool* destroyed) {
    Guard guard{destroyed};
    for (;;) co_yield nullptr;
}

Routine CoNest(int depth, int* bottomReached) {
    if (depth == 0) {
        *bottomReached = engine::Time::frameCount;
        co_yield nullptr;
    } else {
        // The call only creates the child, since routines start lazily. The runner starts it after
        // this yield, so the depth does not build up native calls here.
        co_yield CoNest(depth - 1, bottomReached);
    }
}

} // namespace

// ---- Routine ----

namespace {

// The order and the exact type of each expression matter: the test below walks through these
// yields one at a time.
Routine CoYieldEveryKind() {
    co_yield nullptr;
    co_yield 7;
    co_yield 0.5f;
    co_yield 1.0;
    co_yield std::int64_t{1};
    co_yield std::string("x");
    co_yield WaitForSeconds{2};
    co_yield ManualCoroutine::CoWait(1);
    // An empty routine is still a yield of routine kind, only with nothing inside.
    co_yield Routine{};
}

} // namespace

TEST(RoutineTest, YieldKindFollowsTheExactTypeOfTheExpression) {
    Routine routine = CoYieldEveryKind();
    auto next = [&] {
        EXPECT_TRUE(routine.MoveNext());
        return routine.current().kind();
    };
    EXPECT_EQ(next(), Kind::Null);
    EXPECT_EQ(next(), Kind::Int);
    EXPECT_EQ(routine.current().intValue(), 7);
    EXPECT_EQ(next(), Kind::Float);
    EXPECT_EQ(routine.current().floatValue(), 0.5f);
    EXPECT_EQ(next(), Kind::Other);
    // As finds a value only under its exact type. The double is not converted, so asking for a
    // float gives null.
    EXPECT_NE(routine.current().As<double>(), nullptr);
    EXPECT_EQ(routine.current().As<float>(), nullptr);
    EXPECT_EQ(next(), Kind::Other);
    EXPECT_NE(routine.current().As<std::int64_t>(), nullptr);
    EXPECT_EQ(next(), Kind::Other);
    EXPECT_EQ(*routine.current().As<std::string>(), "x");
    EXPECT_EQ(next(), Kind::Other);
    ASSERT_NE(routine.current().As<WaitForSeconds>(), nullptr);
    EXPECT_EQ(routine.current().As<WaitForSeconds>()->seconds, 2.0f);
    EXPECT_EQ(next(), Kind::Routine);
    // Taking the routine moves it out of the yielded value, which then holds none.
    Routine nested = routine.current().TakeRoutine();
    EXPECT_TRUE(nested);
    EXPECT_FALSE(routine.current().routine());
    EXPECT_EQ(next(), Kind::Routine);
    EXPECT_EQ(routine.current().routine(), nullptr);
    EXPECT_FALSE(routine.MoveNext());
    // Asking again after the end stays false and does not resume the finished body.
    EXPECT_FALSE(routine.MoveNext());
}

TEST(RoutineTest, NullAndMovedFromAreEmpty) {
    Routine empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_FALSE(empty.MoveNext());
    EXPECT_TRUE(empty.current().IsNull());

    Routine a = ManualCoroutine::CoWait(1);
    // Moving leaves the source equal to null, and the target has not started yet, so it is not
    // done.
    Routine b = std::move(a);
    EXPECT_TRUE(a == nullptr);
    EXPECT_TRUE(b);
    EXPECT_FALSE(b.done());
}

TEST(RoutineTest, StartsLazilyAndDestroysLocalsWhenDropped) {
    bool destroyed = false;
    {
        Routine routine = CoHoldGuard(&destroyed);
        EXPECT_FALSE(destroyed); // the body has not run yet, so no guard exists
        // Runs the body up to its first yield, which is what constructs the guard.
        EXPECT_TRUE(routine.MoveNext());
    }
    EXPECT_TRUE(destroyed);
}

TEST(RoutineTest, ErrorPropagatesOnceThenRoutineCountsAsEnded) {
    Routine routine = CoThrowAfter(1);
    EXPECT_TRUE(routine.MoveNext());
    // The second advance throws. The error is delivered once; from then on the routine reports
    // done and MoveNext returns false.
    EXPECT_THROW(routine.MoveNext(), std::runtime_error);
    EXPECT_TRUE(routine.done());
    EXPECT_FALSE(routine.MoveNext());
}

TEST(RoutineTest, ResetIsNotSupported) {
    Routine routine = ManualCoroutine::CoWait(1);
    EXPECT_THROW(routine.Reset(), engine::NotSupportedError);
    // The same error can also be caught as the standard logic_error.
    EXPECT_THROW(routine.Reset(), std::logic_error);
}

// ---- ManualCoroutine ----

TEST_F(ManualCoroutineTest, FirstStepRunsInsideTheConstructorOnlyWhenAsked) {
    std::vector<std::string> log;
    ManualCoroutine eager(CoLog(&log, "a", 1));
    EXPECT_EQ(log, (std::vector<std::string>{"a start"}));
    // The rest of the body runs to its end in this call, and the runner reports the end at once,
    // not one call later.
    EXPECT_FALSE(Step(eager)); // yielded null once, then ends
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "a step", "a end"}));

    log.clear();
    ManualCoroutine lazy(CoLog(&log, "b", 1), false);
    EXPECT_TRUE(log.empty());
    // With the eager step switched off, the first MoveNext does what the constructor would have
    // done. It needs no new frame.
    EXPECT_TRUE(lazy.MoveNext());
    EXPECT_EQ(log, (std::vector<std::string>{"b start"}));
}

namespace {

// Selects the single co_yield that CoYieldThenMark performs.
enum class Yielded { Null, Int0, Int1, Float05, IntNeg, FloatNeg, String, Double, Int64, Object, NestedEnds, NestedWaits };

// Each case has its own co_yield because the kind follows the type of the expression. After that
// yield the frame number is stored, so it shows how long the runner waited.
Routine CoYieldThenMark(Yielded what, int* resumedAt) {
    switch (what) {
    case Yielded::Null: co_yield nullptr; break;
    case Yielded::Int0: co_yield 0; break;
    case Yielded::Int1: co_yield 1; break;
    case Yielded::Float05: co_yield 0.5f; break;
    case Yielded::IntNeg: co_yield -1; break;
    case Yielded::FloatNeg: co_yield -0.25f; break;
    case Yielded::String: co_yield std::string("wait?"); break;
    case Yielded::Double: co_yield 1.0; break;
    case Yielded::Int64: co_yield std::int64_t{1}; break;
    case Yielded::Object: co_yield WaitForSeconds{1}; break;
    case Yielded::NestedEnds: co_yield ManualCoroutine::CoWait(-1); break;
    case Yielded::NestedWaits: co_yield ManualCoroutine::CoWait(0); break;
    }
    *resumedAt = engine::Time::frameCount;
}

} // namespace

// A wait ends only when the summed time exceeds the value. For 1 the sum is exactly 1.0 after
// frame 4, which is not enough, and 1.25 after frame 5, so the routine goes on in frame 6.
TEST_F(ManualCoroutineTest, YieldedValueDecidesTheFrameTheRoutineResumesIn) {
    struct Case {
        Yielded what;
        int resumesInFrame; // the construction step runs in frame 1
    };
    const Case cases[] = {
        {Yielded::Null, 2},
        {Yielded::Int0, 2},       // one frame
        {Yielded::Int1, 6},       // 0.25 s frames: summed to 1.25 > 1 after frame 5, checked in frame 6
        {Yielded::Float05, 4},    // summed to 0.75 > 0.5 after frame 3
        {Yielded::IntNeg, 1},
        {Yielded::FloatNeg, 1},
        {Yielded::String, 1},
        {Yielded::Double, 1},     // a double is not a float wait
        {Yielded::Int64, 1},      // nor is a 64-bit integer an int wait
        {Yielded::Object, 1},
        {Yielded::NestedEnds, 1}, // a nested routine that ends without yielding costs no frame
        {Yielded::NestedWaits, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.what));
        // Every case needs frame 1 for its construction step, and the cases before it have moved
        // the clock.
        RestartClock();
        // -1 stands for not resumed yet. The loop below gives up at frame 20, so a routine that
        // never resumes fails the check and does not hang.
        int resumedAt = -1;
        ManualCoroutine runner(CoYieldThenMark(c.what, &resumedAt));
        while (resumedAt < 0 && Frame() < 20) Step(runner);
        EXPECT_EQ(resumedAt, c.resumesInFrame);
        // A runner whose last routine ended reports it in the same call.
        EXPECT_FALSE(runner.MoveNext());
    }
}

TEST_F(ManualCoroutineTest, WaitCountsScaledFrameTime) {
    int resumedAt = -1;
    ManualCoroutine runner(CoYieldThenMark(Yielded::Float05, &resumedAt)); // frame 1 counts 0.25 s
    engine::Time::timeScale = 0.5f;                                        // later frames 0.125 s
    while (resumedAt < 0 && Frame() < 20) Step(runner);
    // At full speed the same wait ends in frame 4, so the extra frame comes from the scaled time.
    EXPECT_EQ(resumedAt, 5); // 0.25 + 3 * 0.125 = 0.625 > 0.5 after frame 4
}

TEST_F(ManualCoroutineTest, NestedRoutineStartsAndHandsBackInTheSameCall) {
    std::vector<std::string> log;
    // The log is a parameter and not a capture: parameters are copied into the coroutine's own
    // frame, while captures stay in the lambda object.
    auto parent = [](std::vector<std::string>* log) -> Routine {
        log->push_back("parent start");
        co_yield CoLog(log, "child", 1);
        log->push_back("parent resumed");
        co_yield nullptr;
    };
    ManualCoroutine runner(parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    // One call finishes the child, resumes the parent and runs it to its own yield, hence true
    // with the parent's entry last.
    EXPECT_TRUE(Step(runner));
    EXPECT_EQ(log.back(), "parent resumed");
    EXPECT_FALSE(Step(runner));
}

TEST_F(ManualCoroutineTest, DeepNestingUsesTheRunnerStackNotTheCallStack) {
    int bottomReached = -1;
    ManualCoroutine runner(CoNest(200000, &bottomReached));
    // All levels were entered inside the constructor, as the bottom was reached in frame 1.
    EXPECT_EQ(bottomReached, 1);
    EXPECT_FALSE(Step(runner)); // 200000 routines end one after another in one call
}

TEST_F(ManualCoroutineTest, DroppingARunnerDestroysItsRoutinesLocals) {
    bool destroyed = false;
    // Puts the guard in a nested routine, so dropping the runner has to destroy the whole stack
    // and not just the outermost routine.
    auto parent = [](bool* destroyed) -> Routine { co_yield CoHoldGuard(destroyed); };
    {
        ManualCoroutine runner(parent(&destroyed));
        EXPECT_TRUE(Step(runner));
    }
    EXPECT_TRUE(destroyed);
}

// An empty routine is not treated as one that ended: the runner returns false on each call and
// never goes back to the parent, so the mark stays at -1.
TEST_F(ManualCoroutineTest, NullRoutineMakesTheRunnerStuck) {
    ManualCoroutine fromStart(Routine{});
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Step(fromStart));

    int resumedAt = -1;
    auto parent = [](int* resumedAt) -> Routine {
        co_yield Routine{};
        *resumedAt = engine::Time::frameCount;
    };
    ManualCoroutine nestedNull(parent(&resumedAt));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Step(nestedNull));
    EXPECT_EQ(resumedAt, -1);
}

TEST_F(ManualCoroutineTest, MoveNextAfterTheEndDoesNothing) {
    int steps = 0, endedAt = -1;
    ManualCoroutine runner(CoCount(&steps, &endedAt, 1));
    EXPECT_FALSE(Step(runner));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Step(runner));
    // One step in the constructor and one in frame 2. The three later calls move the clock to
    // frame 5 but neither value.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(endedAt, 2);
}

TEST_F(ManualCoroutineTest, ErrorLeavesTheFailingRoutineOnTopAndTheParentResumesNext) {
    std::vector<std::string> log;
    auto parent = [](std::vector<std::string>* log) -> Routine {
        co_yield CoThrowAfter(1);
        log->push_back("parent resumed");
        co_yield nullptr;
    };
    ManualCoroutine runner(parent(&log));
    // The child used its one yield during construction, so this step throws. The error goes to the
    // caller of MoveNext and not into the parent, which has logged nothing.
    EXPECT_THROW(Step(runner), std::runtime_error);
    EXPECT_TRUE(log.empty());
    // The failed routine has ended; had the stack been dropped, this would return false.
    EXPECT_TRUE(Step(runner));
    EXPECT_EQ(log, (std::vector<std::string>{"parent resumed"}));
}

TEST_F(ManualCoroutineTest, ErrorInTheFirstStepLeavesTheConstructor) {
    // The first step belongs to construction, so the error leaves no runner object behind. A
    // caller has to expect this from any eager runner.
    EXPECT_THROW(ManualCoroutine(CoThrowAfter(0)), std::runtime_error);
}

// ---- CoWaitAll ----

TEST_F(ManualCoroutineTest, WaitAllOnAnEmptyListCostsNoFrame) {
    // Covers both overloads, routines and shared runners, one after the other; even together they
    // must stay within frame 1.
    int resumedAt = -1;
    auto parent = [](int* resumedAt) -> Routine {
        co_yield ManualCoroutine::CoWaitAll(std::vector<Routine>{});
        co_yield ManualCoroutine::CoWaitAll(std::vector<std::shared_ptr<ManualCoroutine>>{});
        *resumedAt = engine::Time::frameCount;
    };
    ManualCoroutine runner(parent(&resumedAt));
    EXPECT_EQ(resumedAt, 1);
}

TEST_F(ManualCoroutineTest, WaitAllEndsWithTheLongestAndStepsEachTwiceInItsFirstFrame) {
    int longSteps = 0, longEnd = -1, shortSteps = 0, shortEnd = -1, resumedAt = -1;
    auto parent = [](int* ls, int* le, int* ss, int* se, int* resumedAt) -> Routine {
        std::vector<Routine> routines;
        routines.push_back(CoCount(ls, le, 3));
        routines.push_back(CoCount(ss, se, 1));
        // The list is handed over by move, so CoWaitAll owns the routines from here on.
        co_yield ManualCoroutine::CoWaitAll(std::move(routines));
        *resumedAt = engine::Time::frameCount;
    };
    ManualCoroutine runner(parent(&longSteps, &longEnd, &shortSteps, &shortEnd, &resumedAt));
    // Step one comes from wrapping the routine in a runner, step two from the first pass over all
    // runners, both in frame 1. Frames 2 and 3 add steps 3 and 4, which is why the wait ends in
    // frame 3 and not 4.
    EXPECT_EQ(longSteps, 2);
    EXPECT_EQ(shortEnd, 1); // its second step, in the first frame, was its last
    while (resumedAt < 0 && Frame() < 20) Step(runner);
    EXPECT_EQ(longEnd, 3);
    EXPECT_EQ(resumedAt, 3);
    EXPECT_EQ(longSteps, 4);
    EXPECT_EQ(shortSteps, 2);
}

TEST_F(ManualCoroutineTest, WaitAllOverRunnersSharesThemWithTheCaller) {
    int steps = 0, endedAt = -1;
    auto shared = std::make_shared<ManualCoroutine>(CoCount(&steps, &endedAt, 3));
    // The null entry is passed over and does not hold up the wait. The other runner has made its
    // first step above and makes its second one here, inside this constructor.
    ManualCoroutine runner(ManualCoroutine::CoWaitAll(std::vector<std::shared_ptr<ManualCoroutine>>{shared, nullptr}));
    EXPECT_TRUE(Step(runner));
    EXPECT_FALSE(Step(runner));
    EXPECT_EQ(endedAt, 3);
    // The caller's pointer keeps the runner alive after the wait is over, and its progress was
    // made by the wait.
    EXPECT_FALSE(shared->MoveNext()); // still alive, and finished
}

TEST_F(ManualCoroutineTest, WaitAllErrorStopsTheStepBeforeLaterRunners) {
    int steps = 0, endedAt = -1;
    std::vector<std::shared_ptr<ManualCoroutine>> runners{
        std::make_shared<ManualCoroutine>(CoThrowAfter(1)),
        std::make_shared<ManualCoroutine>(CoCount(&steps, &endedAt, 5)),
    };
    // Created without the eager step, so the error comes out of MoveNext below and not out of this
    // constructor.
    ManualCoroutine runner(ManualCoroutine::CoWaitAll(std::move(runners)), false);
    EXPECT_THROW(runner.MoveNext(), std::runtime_error);
    // The first runner throws at the start of the pass, so the second is not advanced in it.
    // Runners are stepped in list order.
    EXPECT_EQ(steps, 1); // only its own construction step
}
