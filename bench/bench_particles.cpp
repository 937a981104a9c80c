// Cost of one 0.02 s physics step of the particle solver on one thread: ropes of 64 particles and
// soft bodies of 512, colliding with a floor and 50 boxes. Each rope hangs from one end over the
// boxes, so that it swings through them and drapes on them; each soft body drops onto them. The
// solver's default substep count is used. Counter `particles`: particles simulated.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleAttachment.h"
#include "engine/particles/ParticleCollider.h"
#include "engine/particles/ParticleRope.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/particles/SoftBody.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;

void StaticBox(Scene& scene, Vector3 position, Vector3 size) {
    GameObject& go = scene.CreateGameObject("Box");
    go.transform().SetPosition(position);
    go.AddComponent<BoxCollider>()->size = size;
    go.AddComponent<ParticleCollider>();
}

/// A floor and 50 boxes spread over a 40 m strip.
void Obstacles(Scene& scene) {
    StaticBox(scene, {0, -0.5f, 0}, {400, 1, 40});
    for (int i = 0; i < 50; ++i) StaticBox(scene, {float(i % 25) * 1.6f - 20, 0.4f, float(i / 25) * 3 - 1.5f}, {0.8f, 0.8f, 0.8f});
}

void Run(benchmark::State& state, Scene& scene, ParticleSolver& solver) {
    for (int i = 0; i < 25; ++i) Physics::Simulate(scene, kStep);  // past the first contacts
    for (auto _ : state) {
        Time::BeginFrame(kStep);
        Physics::Simulate(scene, kStep);
    }
    state.counters["particles"] = double(solver.particleCount());
    state.counters["substeps"] = double(solver.substeps);
}

void BM_Ropes(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    Obstacles(scene);
    GameObject& root = scene.CreateGameObject("Solver");
    auto* solver = root.AddComponent<ParticleSolver>();
    const int ropes = int(state.range(0));
    for (int r = 0; r < ropes; ++r) {
        GameObject& go = scene.CreateGameObject("Rope");
        go.transform().SetParent(&root.transform());
        float x = float(r % 25) * 1.6f - 20.5f, z = float(r / 25 % 8) * 0.4f - 1.6f;
        auto* rope = go.AddComponent<ParticleRope>();
        rope->particleCount = 64;
        rope->start = {x, 3, z};
        rope->end = {x + 3, 3, z};
        GameObject& anchor = scene.CreateGameObject("Anchor");
        anchor.transform().SetPosition(rope->start);
        auto* pin = go.AddComponent<ParticleAttachment>();
        pin->target = &anchor;
    }
    Run(state, scene, *solver);
}
BENCHMARK(BM_Ropes)->Arg(1)->Arg(10)->Arg(100)->Arg(157)->Unit(benchmark::kMicrosecond);

void BM_SoftBodies(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    Obstacles(scene);
    GameObject& root = scene.CreateGameObject("Solver");
    auto* solver = root.AddComponent<ParticleSolver>();
    for (int b = 0; b < int(state.range(0)); ++b) {
        GameObject& go = scene.CreateGameObject("Soft");
        go.transform().SetParent(&root.transform());
        go.transform().SetPosition({float(b) * 3.2f - 18, 1.8f, 0});
        auto* soft = go.AddComponent<SoftBody>();
        soft->resolution = 8;
        soft->size = {1.2f, 1.2f, 1.2f};
    }
    Run(state, scene, *solver);
}
BENCHMARK(BM_SoftBodies)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace
