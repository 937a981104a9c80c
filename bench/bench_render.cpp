// Frame time of the renderer's demo scene and of a real level, offscreen (SDL's offscreen driver
// on EGL; a software rasterizer on machines without a GPU), and the CPU cost of culling a large
// scene headless.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/AppOptions.h"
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
#include "engine/render/Material.h"
#include "effects/AttachSceneTextureToEnemy.h"
#include "effects/CaptureSceneCamera.h"
#include "effects/ScreenTextureFeature.h"
#include "effects/SpotLightVisual.h"
#include "effects/SpotLightVisualManager.h"
#include "bench/support/GameRun.h"

using namespace engine;

namespace {

// An offscreen portrait window of 540 x 960 pixels; null, with the benchmark skipped, without GL.
std::unique_ptr<Window> OpenFrameWindow(benchmark::State& state) {
    WindowOptions options;
    options.offscreen = true;
    options.width = 540;
    options.height = 960;
    options.graphics = &FramePresenter::instance();
    auto window = Window::Open(options);
    if (!window) state.SkipWithError("no GL context");
    return window;
}

// One frame of the scene, waiting for the GPU to finish it.
void RenderOneFrame(Scene& scene, RenderPipeline& pipeline) {
    Time::BeginFrame(1.0f / 60.0f);
    scene.Update();
    scene.LateUpdate();
    pipeline.Render();
    GraphicsDevice::Finish();
}

// One frame of the demo in a portrait 540 x 960 frame. Arguments: extra cubes (the demo itself
// makes 18 draw calls with its shadow pass; each cube adds two, so 141 make 300), quality level.
void BM_DemoFrame(benchmark::State& state) {
    auto window = OpenFrameWindow(state);
    if (!window) return;
    QualitySettings::SetQualityLevel(int(state.range(1)));
    Time::Reset();
    Scene scene;
    Scene::SetActive(&scene);
    demo::ShowcaseOptions showcase;
    showcase.extraCubes = int(state.range(0));
    demo::BuildShowcaseScene(scene, showcase);
    RenderPipeline& pipeline = scene.Service<RenderPipeline>();
    // The first frames compile shaders and upload meshes.
    for (int i = 0; i < 3; ++i) RenderOneFrame(scene, pipeline);
    for (auto _ : state) RenderOneFrame(scene, pipeline);
    state.counters["drawCalls"] = pipeline.stats().drawCalls;
    state.counters["triangles"] = pipeline.stats().triangles;
    QualitySettings::SetQualityLevel(2);
}
BENCHMARK(BM_DemoFrame)->Args({0, 2})->Args({141, 0})->Args({141, 1})->Args({141, 2})->Unit(benchmark::kMillisecond)->UseRealTime();

// The showcase with one visual effect added, to read each effect's frame cost against the
// plain showcase (argument 0). 1: four spot lights (beam cones and bulbs) whose manager lights
// every mesh of the scene through the SpotLit shader; 2: a capture camera at half the screen
// size feeding a screen; 3: the screen copy ("_ScreenTexture") read by a frosted-glass pane.
enum class Effect { None, SpotLights, Capture, ScreenCopy };

void AddSpotLights(Scene& scene) {
    GameObject& root = scene.CreateGameObject("SpotLights");
    root.SetActive(false);
    auto* manager = root.AddComponent<SpotLightVisualManager>();
    const std::vector<Renderer*> renderers = scene.Service<RenderPipeline>().renderers();
    for (Renderer* renderer : renderers) {
        auto* r = dynamic_cast<MeshRenderer*>(renderer);
        if (!r) continue;
        auto lit = Material::Create("SpotLit");
        if (auto shared = r->sharedMaterial()) lit->SetColor(shared->color());
        r->SetSharedMaterial(lit);
        manager->_targetMeshRenderers.emplace_back(r);
    }
    const Color colors[4] = {{1, 0.9f, 0.7f, 1}, {1, 0.3f, 0.3f, 1}, {0.4f, 0.6f, 1, 1}, {0.8f, 0.4f, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        GameObject& light = scene.CreateGameObject("Spot", &root.transform());
        light.transform().SetPositionAndRotation({float(i) * 2.4f - 3.6f, 6, -1}, Quaternion::Euler(75, 0, 0));
        auto* visual = light.AddComponent<SpotLightVisual>();
        visual->spotLightColor = colors[i];
        visual->spotLightMaxDistance = 10;
        visual->coneCos = 0.94f;
        visual->penumbraCos = 0.85f;
        GameObject& cone = CreatePrimitive(scene, PrimitiveType::Cone, &light.transform());
        cone.transform().SetLocalScale({5, 5, 8});
        cone.GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("SpotLightCone"));
        visual->spotLightConeEffectRenderer = cone.GetComponent<MeshRenderer>();
        GameObject& bulb = CreatePrimitive(scene, PrimitiveType::Sphere, &light.transform());
        bulb.transform().SetLocalScale({0.4f, 0.4f, 0.4f});
        bulb.GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("SpotLightBulb"));
        visual->spotLightSphereRenderer = bulb.GetComponent<MeshRenderer>();
    }
    root.SetActive(true);
}

void AddCapture(Scene& scene) {
    GameObject& go = scene.CreateGameObject("Capture");
    go.SetActive(false);
    auto* camera = go.AddComponent<Camera>();
    camera->depth = CaptureSceneCamera::kCaptureDepth;
    camera->cullingMask = ~(1 << 30);
    auto* capture = go.AddComponent<CaptureSceneCamera>();
    capture->_selfCamera = camera;
    capture->_resolution = 0.5f;
    go.SetActive(true);
    GameObject& screen = CreatePrimitive(scene, PrimitiveType::Quad);
    screen.layer = 30;
    screen.transform().SetPosition({0, 4, 6});
    screen.transform().SetLocalScale({4, 2.5f, 1});
    screen.GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("SceneScreen"));
    GameObject& attachObject = scene.CreateGameObject("Attach");
    attachObject.SetActive(false);
    auto* attach = attachObject.AddComponent<AttachSceneTextureToEnemy>();
    attach->_captureSceneCamera = capture;
    attach->_needsAttachMeshRenderers.emplace_back(screen.GetComponent<MeshRenderer>());
    attachObject.SetActive(true);
}

void AddScreenCopy(Scene& scene) {
    scene.CreateGameObject("ScreenCopy").AddComponent<ScreenTextureFeature>();
    GameObject& glass = CreatePrimitive(scene, PrimitiveType::Quad);
    glass.transform().SetPosition({0, 2, -2});
    glass.transform().SetLocalScale({5, 4, 1});
    glass.GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("FrostedGlass"));
}

void BM_EffectFrame(benchmark::State& state) {
    auto window = OpenFrameWindow(state);
    if (!window) return;
    QualitySettings::SetQualityLevel(2);
    Time::Reset();
    Scene scene;
    Scene::SetActive(&scene);
    demo::BuildShowcaseScene(scene);
    switch (Effect(state.range(0))) {
    case Effect::None: break;
    case Effect::SpotLights: AddSpotLights(scene); break;
    case Effect::Capture: AddCapture(scene); break;
    case Effect::ScreenCopy: AddScreenCopy(scene); break;
    }
    RenderPipeline& pipeline = scene.Service<RenderPipeline>();
    // The first frames compile shaders and upload meshes.
    for (int i = 0; i < 3; ++i) RenderOneFrame(scene, pipeline);
    for (auto _ : state) RenderOneFrame(scene, pipeline);
    state.counters["drawCalls"] = pipeline.stats().drawCalls;
}
BENCHMARK(BM_EffectFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the game playing a level offscreen in its portrait 540 x 960 window, as a player
// sees it (the kit picks the render quality, shadows included), after 1 s of play: the level's
// update, its physics and the whole render, waited for. CPU time is the process's, so the
// software rasterizer's threads count. Counters: the frame's draw calls (the shadow casters
// among them), GL state changes, renderers drawn through static batches and the shadow map's
// size.
//
// Before and after the lean frame (Release, 4 pinned cores of a 15-core VM shared by eight
// builds, load average 20-120, Mesa llvmpipe; CPU is the fastest of three repetitions, ranges
// over interleaved rounds, ms):
//                          draw calls  shadow draws  state changes  CPU ms  wall ms
//   level 1    before         114          52             ~60       50-69    16-40
//              after           24           1              25       21-28    11-17
//   Level_341  before         173          84             ~58       53-70    18-52
//              after           22           1              24       26-28    11-18
// (after: one shadow draw, the moving ragdoll; the still casters' depth is copied, not drawn.)
//
// The lit pixel after that (the same machine, load average 9-14, four interleaved rounds of
// three repetitions; CPU ms, median and best): level 1 13.9 (12.4) -> 9.3 (8.1), level 5 12.5
// (11.0) -> 9.5 (7.2), Level_341 14.0 (11.2) -> 11.5 (9.7); best wall 4.7, 4.0, 4.0 -> 3.4, 3.3,
// 3.9 (the tree: 46.3, 45.6 and at least 51 ms CPU). llvmpipe reads a uniform again for
// every fragment, so lit fragments take the draw's values from flat varyings, and materials
// without a texture skip the look-up. The rasterizer's threads cost CPU of their own: the same
// frame drawn on the calling thread alone (LP_NUM_THREADS=0) takes ~8 ms CPU at ~8 ms wall, on
// four threads ~11 ms CPU at ~5 ms wall, and that share moves with how the threads are
// scheduled, which is most of the spread between runs; frames within a run are steady.
void RunLevelFrame(benchmark::State& state, int level) {
    LogCapture quiet;
    AppOptions options;
    options.offscreen = true;
    options.fixedDt = 1.0f / 60;
    options.offline = true;
    options.seed = 7;
    bench::GameRun game(options, level);
    if (!game.started()) {
        state.SkipWithError("the game did not start offscreen (no GL context?)");
        return;
    }
    for (int i = 0; i < 60; ++i) game.app().RunFrame();
    // The warm-up's last frame is still being drawn; the first timed frame must not pay for it.
    GraphicsDevice::Finish();
    RenderPipeline& pipeline = game.app().scene().Service<RenderPipeline>();
    for (auto _ : state) {
        game.app().RunFrame();
        GraphicsDevice::Finish();
    }
    state.counters["drawCalls"] = pipeline.stats().drawCalls;
    state.counters["shadowDraws"] = pipeline.stats().shadowCasterDraws;
    state.counters["stateChanges"] = pipeline.stats().stateChanges;
    state.counters["batched"] = pipeline.stats().batchedRenderers;
    state.counters["shadowMap"] = QualitySettings::shadowResolution();
    QualitySettings::SetQualityLevel(2);
}

// Level N of the default table.
void BM_LevelFrame(benchmark::State& state) { RunLevelFrame(state, int(state.range(0))); }
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The default table's place of a level, found by name (levels are inserted all the time); 0
// when it is not there.
int TablePlaceOf(std::string_view level) {
    std::ifstream table(DefaultAssetsRoot() / "LevelTables" / "LevelList_default.txt");
    int place = 0;
    for (std::string line; std::getline(table, line);) {
        ++place;
        if (line == level) return place;
    }
    return 0;
}

// A busy level by name: Level_341, the street with a caged tiger, has the most renderers of
// the default table.
void BM_LevelFrameOf(benchmark::State& state, const char* level) {
    const int place = TablePlaceOf(level);
    if (place == 0) {
        state.SkipWithError((std::string(level) + " is not in the default level table").c_str());
        return;
    }
    RunLevelFrame(state, place);
}
BENCHMARK_CAPTURE(BM_LevelFrameOf, Level_341, "Level_341")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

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
