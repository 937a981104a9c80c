// Cost of the moving hole: cutting its outline out of a ground's 2D shape and building the solid
// mesh (clipping, ear clipping, extrusion), and a whole physics step in which the hole moved
// (the cut, the ground's triangle-mesh collider rebuilt by the world, the render mesh refilled)
// against one in which it stood still. Ground: a strip 12 × 1.2 with a round hole of 24 or 64
// points cutting across it; the step also carries 10 balls resting on the ground.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Shape2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "gimmicks/motion/OnChangePosition.h"

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kStep = 0.02f;

std::vector<Vector2> Circle(Vector2 centre, float radius, int points) {
    std::vector<Vector2> path;
    for (int i = 0; i < points; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * float(i) / float(points);
        path.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return path;
}

const std::vector<Vector2> kStrip = {{-6, -0.6f}, {6, -0.6f}, {6, 0.6f}, {-6, 0.6f}};

void BM_HoleCutAndExtrude(benchmark::State& state) {
    const int points = int(state.range(0));
    float x = -3;
    for (auto _ : state) {
        x = x > 3 ? -3 : x + 0.01f;
        const auto hole = engine::IntersectPaths2D(Circle({x, 0}, 0.8f, points), kStrip);
        std::vector<std::vector<Vector2>> paths = {kStrip};
        paths.insert(paths.end(), hole.begin(), hole.end());
        const auto shape = engine::Shape2D::FromPaths(paths, {}, nullptr);
        engine::ExtrudedMesh mesh = shape->Extrude(0.4f);
        benchmark::DoNotOptimize(mesh.triangles.data());
    }
}
BENCHMARK(BM_HoleCutAndExtrude)->Arg(24)->Arg(64);

/// The level's arrangement of the hole, built in code.
struct HoleScene {
    engine::Scene scene;
    engine::Rigidbody* holeBody = nullptr;

    explicit HoleScene(int points) {
        engine::Scene::SetActive(&scene);
        auto* ground = scene.CreateGameObject("Ground2D").AddComponent<engine::PolygonCollider2D>();
        ground->paths = {kStrip};
        ground->depth = 0.4f;
        ground->SetEnabled(false);
        auto* holeShape = scene.CreateGameObject("Hole2D").AddComponent<engine::PolygonCollider2D>();
        holeShape->paths = {Circle({0, 0}, 1, points)};
        holeShape->SetEnabled(false);
        engine::GameObject& floor = scene.CreateGameObject("Floor");
        floor.transform().SetPositionAndRotation({0, -0.2f, 0}, engine::Quaternion::Euler(90, 0, 0));
        auto* collider = floor.AddComponent<engine::MeshCollider>();
        floor.AddComponent<engine::MeshFilter>();

        engine::GameObject& holeObject = scene.CreateGameObject("Hole");
        holeObject.transform().SetPosition({-3, 0, 0});
        holeBody = holeObject.AddComponent<engine::Rigidbody>();
        holeBody->useGravity = false;
        holeBody->constraints = engine::Rigidbody::FreezePositionY | engine::Rigidbody::FreezePositionZ | engine::Rigidbody::FreezeRotation;
        auto* hole = holeObject.AddComponent<OnChangePosition>();
        hole->hole2DCollider = holeShape;
        hole->ground2DCollider = ground;
        hole->generatedMeshCollider = collider;
        hole->rigidbody = holeBody;
        hole->initialScale = 0.8f;
        hole->min = -4;
        hole->max = 4;
        for (int i = 0; i < 10; ++i) {
            engine::GameObject& ball = scene.CreateGameObject("Ball");
            ball.transform().SetPosition({-5.5f + float(i) * 0.5f, 0.25f, 0});
            ball.AddComponent<engine::SphereCollider>()->radius = 0.2f;
            ball.AddComponent<engine::Rigidbody>();
        }
        scene.Update();  // Start
        Step();
    }
    ~HoleScene() { engine::Scene::SetActive(nullptr); }

    void Step() {
        engine::Time::BeginFrame(kStep);
        engine::Physics::Simulate(scene, kStep);
    }
};

void BM_HoleStep(benchmark::State& state) {
    const bool moving = state.range(1) != 0;
    HoleScene rig(int(state.range(0)));
    // Slides back and forth between x = 0 and 3 at 1.5 m/s, far from the balls.
    float velocity = 1.5f;
    for (auto _ : state) {
        if (moving) {
            const float x = rig.holeBody->position().x;
            if (x > 3) velocity = -1.5f;
            if (x < 0) velocity = 1.5f;
            rig.holeBody->SetVelocity({velocity, 0, 0});
        }
        rig.Step();
    }
    state.SetLabel(moving ? "hole moving: cut and rebuild every step" : "hole at rest: no rebuild");
}
BENCHMARK(BM_HoleStep)->Args({24, 1})->Args({24, 0})->Args({64, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
