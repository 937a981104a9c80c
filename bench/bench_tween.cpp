#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "bench/support/AllocationCount.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

/// A scene with `count` objects, each with an endless tween of the kind `make` starts.
template <class Make>
void RunFrames(benchmark::State& state, Make make) {
    Time::Reset();
    Scene scene;
    Scene::SetActive(&scene);
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        Transform& t = scene.CreateGameObject("Tweened").transform();
        t.SetPosition({float(i % 100), float(i / 100), 0});
        make(t, i);
    }
    TweenManager& manager = scene.Service<TweenManager>();
    // The first frames start the tweens (curves and shake points are made then).
    for (int i = 0; i < 3; ++i) {
        Time::BeginFrame(kFrame);
        manager.PostUpdate();
    }
    long allocationsBefore = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        Time::BeginFrame(kFrame);
        manager.PostUpdate();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(AllocationCount() - allocationsBefore) / double(frames);
    state.counters["live_tweens"] = manager.liveCount();
    Scene::SetActive(nullptr);
}

} // namespace

// The figure to hold: 10,000 moving objects under 1 ms per frame, with no allocation per frame.
static void BM_TweenMoveFrame(benchmark::State& state) {
    RunFrames(state, [](Transform& t, int i) {
        Tweens::Move(t, t.position() + Vector3(0, 1, 0), 1 + float(i % 7) * 0.1f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    });
}
BENCHMARK(BM_TweenMoveFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Rotations, shakes and paths mixed, as a busy level would have them.
static void BM_TweenMixedFrame(benchmark::State& state) {
    RunFrames(state, [](Transform& t, int i) {
        switch (i % 4) {
        case 0: Tweens::Rotate(t, {0, 180, 0}, 0.4f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental); break;
        case 1: Tweens::ShakeRotation(t, 1, {20, 20, 20}, 30).SetLoops(-1); break;
        case 2: Tweens::Path(t, {t.position() + Vector3(1, 1, 0), t.position() + Vector3(2, 0, 0)}, 2, PathType::CatmullRom)
                    .SetLoops(-1, LoopType::Yoyo);
            break;
        default: Tweens::Scale(t, {2, 2, 2}, 0.5f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo); break;
        }
    });
}
BENCHMARK(BM_TweenMixedFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);
