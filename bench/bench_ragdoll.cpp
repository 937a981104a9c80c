// Cost of standing ragdolls of the real character ("Player/Ragdoll") on a ground, headless:
//   BM_RagdollPhysicsStep/N   one 0.02 s physics step (every FixedUpdate: joint drives and the
//                             ragdolls' stand-up step, then the world step and its callbacks)
//   BM_RagdollFrame/N         the same step plus one frame's updates (the virtual bodies'
//                             animators) and the player's per-frame ragdoll call
//   BM_RagdollFlungPhysicsStep/N   the step with every part flung at the ground at 40 m/s
//   BM_RagdollPhysicsStepThreads/T   the step of 300 ragdolls on T threads (Physics::solverThreads:
//                             the islands' solve, the bodies' motion and passes, the joints' own work,
//                             bounding boxes, the narrowphase, the write-back, the gathering of
//                             contacts and the hand-over's search for changed bodies; FixedUpdate,
//                             constant forces, taking changes over, the broadphase, Bullet's island
//                             building and the callbacks stay on the stepping thread)
//   BM_Ragdoll100PhysicsStepThreads/T   the same with 100 ragdolls
//                             For these, CPU is the stepping thread's and `all_threads_cpu_us` the
//                             whole process's per step: on a busy machine they tell the serial part
//                             and the threads' overhead apart from time lost waiting for a core.
// The ragdolls stand side by side on the play plane and are given two seconds to settle first.
// `allocs_per_step` counts the heap allocations of one step.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "bench/support/AllocationCount.h"

namespace {

constexpr float kStep = 0.02f;

struct StandingRagdolls {
    engine::Scene scene;
    std::vector<ActiveRagdoll*> ragdolls;

    explicit StandingRagdolls(int count) {
        engine::Time::Reset();
        engine::Time::fixedDeltaTime = kStep;
        engine::Scene::SetActive(&scene);
        engine::Resources::SetRoots({std::filesystem::path(RAGDOLL_SOURCE_DIR) / "assets"});
        const float spacing = 1.2f;
        engine::GameObject& ground = scene.CreateGameObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>()->size = {spacing * float(count) + 10, 1, 10};
        auto source = engine::Resources::Load<engine::Template>("Player/Ragdoll");
        for (int i = 0; source && i < count; ++i) {
            engine::GameObject* copy = engine::Instantiate(*source, nullptr, &scene);
            copy->transform().SetPosition({(float(i) - float(count - 1) * 0.5f) * spacing, 0, 0});
            ragdolls.push_back(copy->GetComponent<ActiveRagdoll>());
            ragdolls.back()->StartLevel();
        }
        for (int i = 0; i < 100; ++i) Frame();
    }
    ~StandingRagdolls() { engine::Scene::SetActive(nullptr); }

    void Frame() {
        engine::Time::BeginFrame(kStep);
        engine::Physics::Simulate(scene, kStep);
        scene.Update();
        scene.LateUpdate();
        for (ActiveRagdoll* ragdoll : ragdolls) ragdoll->ManualUpdate();
        scene.FlushDestroys();
    }

    int Standing() const {
        int standing = 0;
        for (ActiveRagdoll* ragdoll : ragdolls)
            if (ragdoll->head->transform().position().y > ragdoll->hips->transform().position().y + 0.4f) ++standing;
        return standing;
    }
};

void BM_RagdollPhysicsStep(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    StandingRagdolls world(int(state.range(0)));
    const long before = AllocationCount();
    for (auto _ : state) engine::Physics::Simulate(world.scene, kStep);
    state.counters["allocs_per_step"] = double(AllocationCount() - before) / double(state.iterations());
    state.counters["standing"] = world.Standing();
}
BENCHMARK(BM_RagdollPhysicsStep)->Arg(1)->Arg(10)->Arg(40)->Arg(60)->Arg(100)->Unit(benchmark::kMicrosecond);

// The step when every part is flung at the ground at 40 m/s, as a finger drags a falling body
// down: each part moves farther in the step than its own size, so each is swept (continuous).
void BM_RagdollFlungPhysicsStep(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    StandingRagdolls world(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        for (ActiveRagdoll* ragdoll : world.ragdolls)
            for (auto& part : ragdoll->joints)
                if (part && part->rigidbody) part->rigidbody->SetVelocity({0, -40, 0});
        state.ResumeTiming();
        engine::Physics::Simulate(world.scene, kStep);
    }
}
BENCHMARK(BM_RagdollFlungPhysicsStep)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

void StepOnThreads(benchmark::State& state, int count) {
    engine::Log::SetEchoToStderr(false);
    engine::Physics::solverThreads = int(state.range(0));
    {
        StandingRagdolls world(count);
        const double before = ProcessCpuSeconds();
        for (auto _ : state) engine::Physics::Simulate(world.scene, kStep);
        state.counters["all_threads_cpu_us"] = (ProcessCpuSeconds() - before) * 1e6 / double(state.iterations());
        state.counters["standing"] = world.Standing();
    }
    engine::Physics::solverThreads = 1;
}

void BM_RagdollPhysicsStepThreads(benchmark::State& state) { StepOnThreads(state, 300); }
BENCHMARK(BM_RagdollPhysicsStepThreads)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Ragdoll100PhysicsStepThreads(benchmark::State& state) { StepOnThreads(state, 100); }
BENCHMARK(BM_Ragdoll100PhysicsStepThreads)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RagdollFrame(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    StandingRagdolls world(int(state.range(0)));
    for (auto _ : state) world.Frame();
    state.counters["standing"] = world.Standing();
}
BENCHMARK(BM_RagdollFrame)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
