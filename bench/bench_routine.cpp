#include <benchmark/benchmark.h>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "game/flow/ManualCoroutine.h"

namespace {

engine::Routine CoForever() {
    for (;;) co_yield nullptr;
}

engine::Routine CoRunNested() {
    co_yield CoForever();
}

engine::Routine CoWaitLong() {
    co_yield 1.0f;
}

engine::Routine CoYieldZeroForever() {
    for (;;) co_yield 0;
}

} // namespace

// A level's usual frame: the runner's top is a nested routine waiting for the next frame.
static void BM_ManualCoroutineStepNested(benchmark::State& state) {
    ManualCoroutine runner(CoRunNested());
    for (auto _ : state) benchmark::DoNotOptimize(runner.MoveNext());
}
BENCHMARK(BM_ManualCoroutineStepNested);

// A runner sitting in a numeric wait; no time passes, so the wait never ends.
static void BM_ManualCoroutineWaitStep(benchmark::State& state) {
    engine::Time::deltaTime = 0;
    ManualCoroutine runner(CoWaitLong());
    for (auto _ : state) benchmark::DoNotOptimize(runner.MoveNext());
}
BENCHMARK(BM_ManualCoroutineWaitStep);

// Every step ends one zero-second wait and starts the next: the cost of a wait's allocation.
static void BM_ManualCoroutineYieldZeroWait(benchmark::State& state) {
    engine::Time::deltaTime = 1.0f / 60.0f;
    ManualCoroutine runner(CoYieldZeroForever());
    for (auto _ : state) benchmark::DoNotOptimize(runner.MoveNext());
}
BENCHMARK(BM_ManualCoroutineYieldZeroWait);
