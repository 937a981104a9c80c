// 2D soft bodies on one core: the cost of a fixed step as bodies and points per body grow, and of
// the collision stage as bodies grow. The broad phase sorts the bodies' boxes along x and sweeps
// them, so bodies spread along a row cost about linearly; only bodies whose boxes overlap pay
// the points × edges inside test.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "softbody/SoftBody2DPhysics.h"
#include "softbody/SoftBody2DShape.h"

namespace {

struct Field {
    engine::Scene scene;
    SoftBody2DPhysics* physics = nullptr;

    // `bodies` rings of `points` points in rows; `spacing` 1.9 makes neighbours' boxes overlap.
    Field(int bodies, int points, float spacing, bool gravity) {
        physics = scene.CreateGameObject("Physics").AddComponent<SoftBody2DPhysics>();
        for (int b = 0; b < bodies; ++b) {
            engine::GameObject& object = scene.CreateGameObject("Body");
            object.transform().SetPosition({float(b % 32) * spacing, float(b / 32) * spacing, 0});
            auto* shape = object.AddComponent<SoftBody2DShape>();
            shape->gravity = gravity;
            for (int i = 0; i < points; ++i) {
                float a = 2 * 3.14159265f * float(i) / float(points);
                shape->rawPoints.push_back({std::cos(a), std::sin(a), true});
            }
            for (int i = 0; i < points / 2; ++i) shape->rawSprings.push_back({i, i + points / 2});
            shape->Initialize();
            physics->shapes.emplace_back(shape);
        }
    }
};

} // namespace

// Bodies apart (no contacts): springs, shape matching and the broad phase.
static void BM_SoftBodyStepApart(benchmark::State& state) {
    Field field(int(state.range(0)), int(state.range(1)), 3, false);
    for (auto _ : state) field.physics->Step();
    state.counters["points"] = double(state.range(0) * state.range(1));
    state.counters["points/s"] = benchmark::Counter(double(state.range(0) * state.range(1)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SoftBodyStepApart)->ArgsProduct({{1, 16, 64, 256}, {16, 64}})->Unit(benchmark::kMicrosecond);

// Neighbours' boxes overlap and their rims touch: each body meets up to eight others.
static void BM_SoftBodyStepTouching(benchmark::State& state) {
    Field field(int(state.range(0)), 16, 1.9f, false);
    for (auto _ : state) field.physics->Step();
    state.counters["pairs"] = double(field.physics->lastPairs().size() / 2);
}
BENCHMARK(BM_SoftBodyStepTouching)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
