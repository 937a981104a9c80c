// Frame time of the renderer's demo scene, offscreen (SDL's offscreen driver on EGL; a software
// rasterizer on machines without a GPU), and the CPU cost of culling a large scene headless.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "app/demo/ShowcaseScene.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderPipeline.h"
#include "engine/platform/Window.h"
#include "engine/render/FramePresenter.h"

using namespace engine;

namespace {

// One frame of the demo in a portrait 540 x 960 frame. Arguments: extra cubes (the demo itself
// makes 18 draw calls with its shadow pass; each cube adds two, so 141 make 300), quality level.
void BM_DemoFrame(benchmark::State& state) {
    WindowOptions options;
    options.offscreen = true;
    options.width = 540;
    options.height = 960;
    options.graphics = &FramePresenter::instance();
    auto window = Window::Open(options);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    QualitySettings::SetQualityLevel(int(state.range(1)));
    Time::Reset();
    Scene scene;
    Scene::SetActive(&scene);
    demo::ShowcaseOptions showcase;
    showcase.extraCubes = int(state.range(0));
    demo::BuildShowcaseScene(scene, showcase);
    RenderPipeline& pipeline = scene.Service<RenderPipeline>();
    // The first frames compile shaders and upload meshes.
    for (int i = 0; i < 3; ++i) {
        Time::BeginFrame(1.0f / 60.0f);
        scene.Update();
        pipeline.Render();
    }
    GraphicsDevice::Finish();
    for (auto _ : state) {
        Time::BeginFrame(1.0f / 60.0f);
        scene.Update();
        scene.LateUpdate();
        pipeline.Render();
        GraphicsDevice::Finish();
    }
    state.counters["drawCalls"] = pipeline.stats().drawCalls;
    state.counters["triangles"] = pipeline.stats().triangles;
    QualitySettings::SetQualityLevel(2);
}
BENCHMARK(BM_DemoFrame)->Args({0, 2})->Args({141, 0})->Args({141, 1})->Args({141, 2})->Unit(benchmark::kMillisecond)->UseRealTime();

// Culling and visibility callbacks for 2000 renderers seen by one camera, no GL.
void BM_CullHeadless(benchmark::State& state) {
    Device::SetScreen(1080, 1920, 440);
    Scene scene;
    Scene::SetActive(&scene);
    GameObject& cam = scene.CreateGameObject("Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 5, -30});
    cam.AddComponent<Camera>();
    for (int i = 0; i < 2000; ++i) {
        GameObject& go = CreatePrimitive(scene, PrimitiveType::Cube);
        go.transform().SetPosition({float(i % 50) - 25, 0, float(i / 50) * 2});
    }
    RenderPipeline& pipeline = scene.Service<RenderPipeline>();
    for (auto _ : state) pipeline.UpdateVisibility();
    state.counters["visible"] = pipeline.stats().visibleRenderers;
}
BENCHMARK(BM_CullHeadless)->Unit(benchmark::kMicrosecond);

} // namespace
