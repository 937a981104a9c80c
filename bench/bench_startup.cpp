// The game's own fixed costs, headless, so regressions show beside the other figures:
//   BM_HeadlessFrame       one 1/60 s frame of the first level after 1 s of play (update, the
//                          physics steps owed, UI and kit; no GL)
//   BM_StartupToFirstFrame the main scene made from its template at the first level, up to the
//                          end of its first frame (the process's own start is not included)
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/GameRun.h"
#include "engine/core/Log.h"

namespace {

engine::AppOptions HeadlessOptions() {
    engine::AppOptions options;
    options.headless = true;
    options.fixedDt = 1.0f / 60;
    options.offline = true;
    options.seed = 7;
    return options;
}

void BM_HeadlessFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    bench::GameRun game(HeadlessOptions(), 1);
    if (!game.started()) {
        state.SkipWithError("the game did not start headless");
        return;
    }
    for (int i = 0; i < 60; ++i) game.app().RunFrame();
    for (auto _ : state) game.app().RunFrame();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_StartupToFirstFrame(benchmark::State& state) {
    engine::LogCapture quiet;
    for (auto _ : state) {
        auto game = std::make_unique<bench::GameRun>(HeadlessOptions(), 1);
        if (!game->started()) {
            state.SkipWithError("the game did not start headless");
            return;
        }
        game->app().RunFrame();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
