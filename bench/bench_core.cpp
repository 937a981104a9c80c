// Costs of the engine core that every frame pays: running an idle scene and instantiating templates.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"

using namespace engine;

namespace {

// Times two costs: frames of a scene holding 10000 components, and building then destroying an
// object tree from a template. The frame benchmark takes its component type as a parameter, so
// both variants share one setup and differ only in the Update override. The template benchmark
// generates JSON that names Spinner, which is why that type is reflected.
struct Idle : Component {};

struct EmptyUpdate : Component {
    void Update() override {}
};

struct Spinner : Component {
    float speed = 1;
    Ref<Transform> pivot;
};
REFLECT_LOCAL_COMPONENT(Spinner) { type.Field("speed", &Spinner::speed).Field("pivot", &Spinner::pivot); }

void RunFrame(Scene& scene) {
    Time::BeginFrame(1.0f / 60);
    scene.FixedUpdate();
    scene.Update();
    scene.scheduler().RunFrame();
    scene.LateUpdate();
    scene.FlushDestroys();
}

template <class C>
void BM_FrameOf10000Components(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 1000; ++i) {
        GameObject& go = scene.CreateGameObject("o");
        for (int j = 0; j < 10; ++j) go.AddComponent<C>();
    }
    // One frame runs untimed, so work done only on the first frame stays out of the figure.
    RunFrame(scene);
    for (auto _ : state) RunFrame(scene);
}
// Components that override nothing never enter the update lists.
BENCHMARK(BM_FrameOf10000Components<Idle>)->Name("BM_FrameOf10000IdleComponents")->Unit(benchmark::kMicrosecond);
// The worst case of "doing nothing": every component has an empty Update.
BENCHMARK(BM_FrameOf10000Components<EmptyUpdate>)->Name("BM_FrameOf10000EmptyUpdateComponents")->Unit(benchmark::kMicrosecond);

// Builds depth first; all calls share `remaining`, so the node total is exact.
Json MakeTree(int& remaining, int depth) {
    Json node = {{"name", "n" + std::to_string(remaining)}, {"position", {1, 2, 3}}};
    node["components"] = Json::array({Json{{"type", "Spinner"}, {"speed", 2.0}, {"pivot", Json{{"ref", ""}}}}});
    --remaining;
    Json children = Json::array();
    // A full subtree under the root holds 1 + 4 + 16 + 64 = 85 nodes, so 200 nodes give the root
    // children of 85, 85 and 29.
    for (int i = 0; i < 4 && remaining > 0 && depth < 4; ++i) children.push_back(MakeTree(remaining, depth + 1));
    while (depth == 0 && remaining > 0) children.push_back(MakeTree(remaining, depth + 1));
    node["children"] = children;
    return node;
}

void BM_Instantiate200ObjectTemplate(benchmark::State& state) {
    int count = 200;
    std::string text = MakeTree(count, 0).dump();
    Log::SetEchoToStderr(false);
    auto tmpl = Template::Parse(text, "Bench/Tree", "bench");
    // Restored before the check, so the early return cannot leave echo off.
    Log::SetEchoToStderr(true);
    if (!tmpl) {
        state.SkipWithError("template did not parse");
        return;
    }
    Scene scene;
    for (auto _ : state) {
        GameObject* go = Instantiate(*tmpl);
        benchmark::DoNotOptimize(go);
        // Destroying inside the loop keeps instances from piling up, and its cost is timed too.
        Object::DestroyImmediate(go);
    }
}
BENCHMARK(BM_Instantiate200ObjectTemplate)->Unit(benchmark::kMicrosecond);

} // namespace
