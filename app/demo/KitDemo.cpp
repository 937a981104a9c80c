/*
 * Builds a scene that puts the kit's cameras, spline, mesh generators and noise terrain on show,
 * and drives the parts that move. BuildKitScene lays out the still objects first, then creates the
 * director and hands it the cameras and targets. From then on Update advances time, moves the
 * targets and has the follow camera frame them, while FixedUpdate reads that same time to choose
 * the physics camera's goal. The director gets its camera after it is added as a component, so the
 * follow controller is made in Start and not earlier.
 */
#include "app/demo/KitDemo.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "kit/PhysicCameraController.h"
#include "util/CapsuleRenderer.h"
#include "util/LineGenerator.h"
#include "util/NaturalCubicSpline.h"
#include "util/SplineUtility.h"
#include "util/PerlinNoiseMesh.h"

namespace demo {

using namespace engine;

REFLECT_COMPONENT(KitDemoDirector) {
    type.Field("targets", &KitDemoDirector::targets)
        .Field("camera", &KitDemoDirector::camera)
        .Field("physicCamera", &KitDemoDirector::physicCamera);
}

namespace {

// Gives null when the material cannot be created; Prim then leaves the primitive with the material
// it came with.
std::shared_ptr<Material> Lit(const Color& color) {
    auto m = Material::Create("Lit");
    if (m) m->SetColor(color);
    return m;
}

std::shared_ptr<const Material> Flat() { return Material::GetDefault(Material::Default::VertexColor); }

GameObject& Prim(Scene& scene, PrimitiveType type, const char* name, Vector3 position, Vector3 scale,
                 std::shared_ptr<Material> material) {
    GameObject& go = CreatePrimitive(scene, type);
    go.name = name;
    go.transform().SetPosition(position);
    go.transform().SetLocalScale(scale);
    if (material) go.GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

LineRenderer& Line(Scene& scene, const char* name, std::span<const Vector3> points, float width, Color color) {
    GameObject& go = scene.CreateGameObject(name);
    auto* line = go.AddComponent<LineRenderer>();
    line->SetPositions(points);
    line->startWidth = line->endWidth = width;
    line->startColor = line->endColor = color;
    line->SetSharedMaterial(Flat());
    return *line;
}

// A natural spline through five points, drawn with its samples and the field it makes around it.
void BuildSpline(Scene& scene) {
    std::vector<Vector3> knots{{-4.5f, 0.6f, 1}, {-2.5f, 2.6f, 1}, {0, 1, 1}, {2.5f, 3, 1}, {4.5f, 1.2f, 1}};
    NaturalCubicSpline spline(knots, SplineUtility::GenerateTimeArrayByDistance(knots, 1));
    std::vector<Vector3> samples;
    spline.Evaluate(samples, spline.EndTime() / 40);
    Line(scene, "Spline", samples, 0.08f, Color(1, 0.55f, 0.1f, 1));
    auto dot = Lit(Color(1, 0.85f, 0.3f, 1));
    for (size_t i = 0; i < samples.size(); i += 2) Prim(scene, PrimitiveType::Sphere, "Sample", samples[i], {0.14f, 0.14f, 0.14f}, dot);
    auto knot = Lit(Color(0.9f, 0.2f, 0.2f, 1));
    for (const Vector3& k : knots) Prim(scene, PrimitiveType::Sphere, "Knot", k, {0.3f, 0.3f, 0.3f}, knot);
    // The forward field on a grid around the curve: short strokes along the push it gives.
    for (float x = -4.5f; x <= 4.6f; x += 0.75f)
        for (float y = -0.5f; y <= 4.1f; y += 0.75f) {
            // The grid has 13 columns, x from -4.5 to 4.5, and 7 rows, y from -0.5 to 4; the loop
            // limits lie 0.1 above the last value so that it is included. A stroke is a game
            // object of its own, so a finer grid costs up to one object per point.
            Vector3 p{x, y, 1};
            Vector3 f = spline.CalcForwardField(p, 0.7f, 0.2f, 12);
            float m = f.magnitude();
            // Drops points where the field has almost died out, which also keeps the division by m
            // below away from zero.
            if (m < 0.05f) continue;
            // f / m is the direction alone, and the stroke's length grows with the push up to a
            // cap: m = 1 gives 0.2 + 0.1 = 0.3, and from m = 2.5 on it stays at 0.45. That is
            // shorter than the grid step of 0.75, so a stroke ends before the next grid point.
            Vector3 tip = p + f / m * std::min(0.45f, 0.2f + m * 0.1f);
            std::vector<Vector3> stroke{p, tip};
            Line(scene, "Field", stroke, 0.035f, Color(0.3f, 0.75f, 1, 1));
        }
}

// A pipe from LineGenerator (children are its control points) and capsules in three axes.
void BuildMeshes(Scene& scene) {
    GameObject& pipe = scene.CreateGameObject("Pipe");
    pipe.AddComponent<MeshFilter>();
    pipe.AddComponent<MeshRenderer>()->SetSharedMaterial(Lit(Color(0.25f, 0.8f, 0.5f, 1)));
    auto* tube = pipe.AddComponent<LineGenerator>();
    tube->_tubeVertices = {{-0.18f, 0.18f, 0}, {0.18f, 0.18f, 0}, {0.18f, -0.18f, 0}, {-0.18f, -0.18f, 0}};
    tube->_resampleDistance = 0.6f;
    tube->_resampleSplineDistance = 0.25f;
    for (Vector3 p : {Vector3(-4.5f, -1.2f, 0), Vector3(-2.5f, -1.2f, 0), Vector3(-1.5f, -2.8f, 0), Vector3(0.5f, -2.2f, 0),
                      Vector3(1.5f, -3.6f, 0)})
        scene.CreateGameObject("Point", &pipe.transform()).transform().SetPosition(p);

    struct Pill { Vector3 position; Tovik::CapsuleRenderer::Axis axis; Color color; };
    for (Pill c : {Pill{{2.8f, -1.6f, 0}, Tovik::CapsuleRenderer::Axis::Y, Color(0.95f, 0.35f, 0.6f, 1)},
                   Pill{{3.6f, -3.3f, 0}, Tovik::CapsuleRenderer::Axis::X, Color(0.55f, 0.45f, 1, 1)},
                   Pill{{4.5f, -1.8f, 0}, Tovik::CapsuleRenderer::Axis::Z, Color(1, 0.8f, 0.2f, 1)}}) {
        GameObject& go = scene.CreateGameObject("Capsule");
        go.transform().SetPosition(c.position);
        auto* capsule = go.AddComponent<Tovik::CapsuleRenderer>();
        capsule->radius = 0.4f;
        capsule->height = 1.6f;
        capsule->axis = c.axis;
        capsule->div = 16;
        capsule->material = Lit(c.color);
    }
}

void BuildTerrain(Scene& scene) {
    GameObject& terrain = scene.CreateGameObject("Terrain");
    terrain.transform().SetPosition({0, -7.5f, 6});
    terrain.transform().SetLocalScale({0.1f, 0.1f, 0.1f});
    terrain.transform().SetRotation(Quaternion::Euler(-35, 0, 0));
    terrain.AddComponent<MeshFilter>();
    auto vertexColour = Material::Create("VertexColor");
    // With a stored value of 0.1 this tint gives 0.4 in red and blue, 0.6 in green and 1 in alpha,
    // so the terrain comes out greenish and opaque.
    if (vertexColour) vertexColour->SetColor(Color(4, 6, 4, 10));  // the terrain stores its colours (alpha too) at a tenth
    terrain.AddComponent<MeshRenderer>()->SetSharedMaterial(vertexColour);
    auto* noise = terrain.AddComponent<PerlinNoiseMesh>();
    noise->m_scale = 0.08f;
}

} // namespace

void KitDemoDirector::Start() {
    _follow = std::make_unique<Tovik::CameraController>(camera.get(), nullptr);
    _follow->Stiffness = 2;
}

void KitDemoDirector::Update() {
    time += Time::deltaTime;
    for (size_t i = 0; i < targets.size(); ++i)
        if (Transform* t = targets[i].get()) {
            // An offset of 2.1 radians is about a third of a turn, which spreads three targets
            // evenly. Height runs 1.3 times as fast as x, so the paths weave instead of tracing
            // one ellipse; x stays within 4.2 of the centre and y between -1.4 and 3.8.
            float phase = time * 0.8f + float(i) * 2.1f;
            t->SetPosition({std::cos(phase) * 4.2f, 1.2f + std::sin(phase * 1.3f) * 2.6f, -0.5f});
        }
    if (!_follow) return;
    // Starts again from the fixed points, so last frame's target positions do not pile up. The
    // targets have already moved, so the camera frames where they are now.
    _points = framed;
    for (auto& t : targets)
        if (Transform* target = t.get()) _points.push_back(target->position());
    _follow->FitByMove(Vector3(0, -0.25f, 1).normalized(), 0.14f, 0.08f, 0.06f, 0.06f, _points);
    _follow->ManualUpdate(Time::deltaTime);
}

void KitDemoDirector::FixedUpdate() {
    Tovik::PhysicCameraController* pc = physicCamera.get();
    if (!pc) return;
    // Back and forth along x; the wall at x = 1 stops the body on its way right.
    float goalX = std::sin(time * 0.9f) > 0 ? 3.5f : -3.5f;
    // The goal flips when the sine changes sign, about every 3.5 seconds (pi / 0.9). At time 0 the
    // sine is 0, which counts as left, so the first goal is -3.5.
    pc->positionGoal = {goalX, 6.2f, -1};
    pc->ManualFixedUpdate(Time::fixedDeltaTime);
}

bool BuildKitScene(Scene& scene) {
    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 4, -16});
    cameraObject.transform().SetForward(Vector3(0, -0.25f, 1));
    Camera* camera = cameraObject.AddComponent<Camera>();
    camera->fieldOfView = 55;
    camera->clearFlags = Camera::ClearFlags::Skybox;
    camera->backgroundColor = Color(0.36f, 0.6f, 0.9f, 1);

    GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(45, -30, 0));
    Light* light = sun.AddComponent<Light>();
    light->intensity = 1.05f;
    light->shadows = Light::Shadows::Soft;

    BuildSpline(scene);
    BuildMeshes(scene);
    BuildTerrain(scene);

    auto* director = scene.CreateGameObject("Director").AddComponent<KitDemoDirector>();
    director->camera = camera;
    // Four corners of the set at z = 0 and a low point at the terrain's depth; without them the
    // camera would frame the three targets alone.
    director->framed = {{-5, -4, 0}, {5, -4, 0}, {-5, 7, 0}, {5, 7, 0}, {0, -9, 6}};
    auto targetLook = Lit(Color(1, 0.3f, 0.25f, 1));
    for (int i = 0; i < 3; ++i)
        director->targets.emplace_back(&Prim(scene, PrimitiveType::Sphere, "Target", {0, 0, 0}, {0.55f, 0.55f, 0.55f}, targetLook).transform());

    // The physics camera: a ball body carrying a small camera whose picture shows in the corner,
    // driven back and forth through a wall that stops it.
    Prim(scene, PrimitiveType::Cube, "Wall", {1, 6.2f, -1}, {0.3f, 2.4f, 2.4f}, Lit(Color(0.55f, 0.5f, 0.45f, 1)))
        .AddComponent<BoxCollider>();
    // Starts left of the wall, which spans x from 0.85 to 1.15, so a goal on the right sends the
    // ball into it.
    GameObject& rig = Prim(scene, PrimitiveType::Sphere, "PhysicCamera", {-3, 6.2f, -1}, {0.8f, 0.8f, 0.8f},
                           Lit(Color(0.2f, 0.2f, 0.25f, 1)));
    rig.AddComponent<SphereCollider>()->radius = 0.5f;
    auto* body = rig.AddComponent<Rigidbody>();
    body->useGravity = false;
    body->drag = 1;
    body->angularDrag = 2;
    // The view is an object of its own and not a child of the ball; the controller receives it
    // through camera and controlTransform.
    GameObject& eye = scene.CreateGameObject("PhysicCameraView");
    Camera* small = eye.AddComponent<Camera>();
    small->depth = 1;
    // Covers 0.03 to 0.43 of the width and 0.76 to 0.97 of the height, which leaves a margin of
    // 0.03 to the two nearest edges.
    small->rect = {0.03f, 0.76f, 0.4f, 0.21f};
    small->fieldOfView = 60;
    small->clearFlags = Camera::ClearFlags::SolidColor;
    small->backgroundColor = Color(0.12f, 0.12f, 0.16f, 1);
    auto* physic = rig.AddComponent<Tovik::PhysicCameraController>();
    physic->rigidbody = body;
    physic->camera = small;
    physic->controlTransform = eye.transform();
    physic->positionPid = {12, 0, 6};
    physic->rotationPid = {4, 0, 2};
    const Vector3 look = Vector3(0, -0.8f, 1).normalized();
    // The eye is put at the ball and turned before ManualStart, so the controller starts from the
    // final pose.
    eye.transform().SetPositionAndRotation(rig.transform().position(), Quaternion::LookRotation(look));
    physic->ManualStart();
    // Set after ManualStart, so this goal stands whatever the start does to it. It equals the turn
    // given to the eye above, so there is no rotation to make up at first.
    physic->rotationGoal = Quaternion::LookRotation(look);
    director->physicCamera = physic;
    return true;
}

} // namespace demo
