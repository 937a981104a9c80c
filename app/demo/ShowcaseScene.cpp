/*
 * Builds the renderer's showcase and, when asked, sets it in motion. BuildShowcaseScene creates
 * the camera, light, shapes, skinned tube, particles and line in one pass and stores references to
 * the main ones in the struct it returns. With animation on it adds a ShowcaseAnimator, which
 * works on the same bones and particle systems, overwriting the bends and restarting the bursts.
 * With animation off the particles are moved on by a fixed time instead, and their fixed seeds
 * help the still picture come out the same on each run.
 */
#include "app/demo/ShowcaseScene.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace demo {

using namespace engine;

REFLECT_COMPONENT(ShowcaseAnimator) {
    type.Field("bones", &ShowcaseAnimator::bones);
    type.Field("sparks", &ShowcaseAnimator::sparks);
    type.Field("smoke", &ShowcaseAnimator::smoke);
    type.Field("bendDegrees", &ShowcaseAnimator::bendDegrees);
    type.Field("burstInterval", &ShowcaseAnimator::burstInterval);
}

namespace {

// Null when the material cannot be created; Shape then keeps the primitive's own material.
std::shared_ptr<Material> Lit(const Color& color, float gloss = 0.3f) {
    auto m = Material::Create("Lit");
    if (!m) return nullptr;
    m->SetColor(color);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

GameObject& Shape(Scene& scene, PrimitiveType type, const char* name, Vector3 position, Vector3 euler, Vector3 scale,
                  std::shared_ptr<Material> material) {
    GameObject& go = CreatePrimitive(scene, type);
    go.name = name;
    go.transform().SetLocalPositionAndRotation(position, Quaternion::Euler(euler));
    go.transform().SetLocalScale(scale);
    if (material) go.GetComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

} // namespace

ShowcaseScene BuildShowcaseScene(Scene& scene, const ShowcaseOptions& options) {
    ShowcaseScene demo;

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 7.5f, -13});
    // LookAt aims from the current position, so the position has to be set first.
    cameraObject.transform().LookAt(Vector3{0, 1.2f, 0.5f});
    Camera* camera = cameraObject.AddComponent<Camera>();
    camera->fieldOfView = 52;
    camera->clearFlags = Camera::ClearFlags::Skybox;
    camera->backgroundColor = Color(0.38f, 0.66f, 0.96f, 1);
    demo.camera = camera;

    GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(52, -35, 0));
    Light* light = sun.AddComponent<Light>();
    light->color = Color(1, 0.97f, 0.9f, 1);
    light->intensity = 1.05f;
    light->shadows = Light::Shadows::Soft;
    demo.light = light;

    Shape(scene, PrimitiveType::Plane, "Ground", {0, 0, 12}, {0, 0, 0}, {6, 1, 6}, Lit(Color(0.97f, 0.95f, 0.9f, 1), 0.05f));
    // The y of a shape is half its height, which stands it on the ground at y = 0: the crate is
    // 1.5 high and sits at 0.75, the ball is 1.8 across and sits at 0.9.
    Shape(scene, PrimitiveType::Cube, "Crate", {-2.6f, 0.75f, 0.2f}, {0, 25, 0}, {1.5f, 1.5f, 1.5f}, Lit(Color(0.98f, 0.33f, 0.32f, 1)));
    Shape(scene, PrimitiveType::Sphere, "Ball", {2.7f, 0.9f, -0.6f}, {0, 0, 0}, {1.8f, 1.8f, 1.8f}, Lit(Color(0.22f, 0.55f, 0.98f, 1), 0.6f));
    Shape(scene, PrimitiveType::Capsule, "Pill", {-0.9f, 0.5f, -2.6f}, {0, 30, 90}, {1, 1, 1}, Lit(Color(1, 0.8f, 0.18f, 1), 0.4f));
    Shape(scene, PrimitiveType::Cylinder, "Drum", {3.1f, 1, 3.4f}, {0, 0, 0}, {1.3f, 1, 1.3f}, Lit(Color(0.3f, 0.82f, 0.48f, 1)));
    Shape(scene, PrimitiveType::Cube, "Block", {-3.2f, 1.2f, 4.2f}, {0, -15, 0}, {1.2f, 2.4f, 1.2f}, Lit(Color(0.66f, 0.42f, 0.95f, 1)));

    // The skinned tube: bones stacked up from its base, bent by the animator (or held bent).
    GameObject& tube = scene.CreateGameObject("Tentacle");
    tube.transform().SetPosition({0.3f, 0, 1.4f});
    auto* skinned = tube.AddComponent<SkinnedMeshRenderer>();
    const int boneCount = 4;
    const float length = 4.2f;
    // The mesh and the loop below take the same bone count and length, so that the joints fall
    // where the mesh expects them; changing one side alone would distort the tube.
    skinned->sharedMesh = CreateSkinnedTubeMesh(boneCount, length, 0.42f);
    skinned->SetSharedMaterial(Lit(Color(1, 0.5f, 0.72f, 1), 0.5f));
    Transform* parent = &tube.transform();
    for (int b = 0; b < boneCount; ++b) {
        GameObject& bone = scene.CreateGameObject("Bone" + std::to_string(b), parent);
        // Joints are 4.2 / 4 = 1.05 apart, with the first at the base. A bone is a child of the
        // one before it, so the bends add up: 0, 24, 48 and 72 degrees from base to tip.
        bone.transform().SetLocalPosition({0, b == 0 ? 0.0f : length / boneCount, 0});
        bone.transform().SetLocalRotation(Quaternion::Euler(0, 0, b == 0 ? 0.0f : 24.0f));
        // Skinning finds bones by index, so this list has to keep the order from base to tip.
        skinned->bones.emplace_back(&bone.transform());
        demo.bones.emplace_back(&bone.transform());
        parent = &bone.transform();
    }
    skinned->rootBone = demo.bones.front();
    demo.skinned = skinned;

    // A burst of sparks with a puff of smoke, over the ball.
    GameObject& blast = scene.CreateGameObject("Blast");
    blast.transform().SetPosition({-1.1f, 4.6f, 2.4f});
    blast.transform().SetRotation(Quaternion::Euler(-90, 0, 0));
    auto* sparks = blast.AddComponent<ParticleSystem>();
    sparks->main.duration = 2.5f;
    sparks->main.looping = false;
    sparks->main.startLifetime = {0.8f, 1.5f};
    sparks->main.startSpeed = {3, 7.5f};
    sparks->main.startSize = {0.16f, 0.3f};
    sparks->main.startColor = Color(1, 0.78f, 0.15f, 1);
    sparks->main.startColor2 = Color(1, 0.38f, 0.08f, 1);
    sparks->main.gravityModifier = 0.8f;
    sparks->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    // No steady flow: the particles come from the burst entry below. The longest lifetime, 1.5
    // seconds, is shorter than the animator's default 2.5 seconds between bursts, so one burst is
    // gone before the next.
    sparks->emission.rateOverTime = 0;
    sparks->emission.bursts.push_back({0, {70, 90}, 1, 0.01f});
    sparks->shape.shapeType = ParticleSystem::ShapeType::Sphere;
    sparks->shape.radius = 0.25f;
    sparks->colorOverLifetime.enabled = true;
    sparks->colorOverLifetime.color.keys = {{0, Color(1, 1, 1, 1)}, {0.7f, Color(1, 0.7f, 0.4f, 1)}, {1, Color(1, 0.3f, 0.1f, 0)}};
    sparks->limitVelocityOverLifetime.enabled = true;
    sparks->limitVelocityOverLifetime.drag = 0.9f;
    sparks->renderMode = ParticleSystem::RenderMode::Stretched;
    sparks->lengthScale = 1.5f;
    sparks->velocityScale = 0.08f;
    sparks->randomSeed = 7;
    demo.sparks = sparks;

    // As a child of the blast the smoke takes over its position and rotation; none is set here.
    GameObject& puff = scene.CreateGameObject("Smoke", &blast.transform());
    auto* smoke = puff.AddComponent<ParticleSystem>();
    smoke->main.duration = 2.5f;
    smoke->main.looping = false;
    smoke->main.startLifetime = {1.2f, 2.2f};
    smoke->main.startSpeed = {0.4f, 1.4f};
    smoke->main.startSize = {0.8f, 1.4f};
    smoke->main.startRotation = {0, 360};
    smoke->main.startColor = Color(0.62f, 0.6f, 0.64f, 0.85f);
    smoke->main.startColor2 = Color(0.45f, 0.44f, 0.5f, 0.75f);
    // Negative gravity makes the smoke drift upwards, while the sparks with 0.8 fall.
    smoke->main.gravityModifier = -0.05f;
    smoke->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    smoke->emission.rateOverTime = 0;
    smoke->emission.bursts.push_back({0, {14, 18}, 1, 0.01f});
    smoke->shape.shapeType = ParticleSystem::ShapeType::Sphere;
    smoke->shape.radius = 0.4f;
    smoke->sizeOverLifetime.enabled = true;
    smoke->sizeOverLifetime.size.keys = {{0, 0.6f}, {1, 1.8f}};
    smoke->colorOverLifetime.enabled = true;
    smoke->colorOverLifetime.color.keys = {{0, Color(1, 1, 1, 0.9f)}, {1, Color(1, 1, 1, 0)}};
    smoke->rotationOverLifetime.enabled = true;
    smoke->rotationOverLifetime.angularVelocity = {-40, 40};
    smoke->randomSeed = 11;
    demo.smoke = smoke;

    // A line arcing from the crate to the drum, like a throw's path.
    GameObject& arc = scene.CreateGameObject("Arc");
    auto* line = arc.AddComponent<LineRenderer>();
    const Vector3 from{-2.6f, 1.6f, 0.2f}, to{3.1f, 2.1f, 3.4f};
    for (int i = 0; i <= 24; ++i) {
        float t = float(i) / 24;
        Vector3 p = Vector3::Lerp(from, to, t);
        // The sine is 0 at both ends, so the line starts at from and ends at to. In the middle, at
        // i = 12, t is 0.5 and y is 1.85 + 3.2 = 5.05.
        p.y += std::sin(t * Mathf::PI) * 3.2f;
        line->positions.push_back(p);
    }
    line->startWidth = 0.16f;
    line->endWidth = 0.05f;
    line->startColor = Color(1, 1, 1, 1);
    line->endColor = Color(1, 0.35f, 0.6f, 1);
    demo.line = line;

    if (options.extraCubes > 0) {
        auto material = Lit(Color(0.85f, 0.85f, 0.9f, 1));
        // Rows that stay inside the portrait view, so each cube is drawn (and casts a shadow).
        const int perRow = 10;
        for (int i = 0; i < options.extraCubes; ++i) {
            // Index 23 is row 2, column 3: x = (3 - 4.5) * 0.78 = -1.17, z = 6 + 1.6 = 7.6, and
            // the turn is 391 % 90 = 31 degrees. Subtracting 4.5 centres the ten columns on x = 0,
            // and the spacing grows with the row because the view widens with distance.
            int row = i / perRow, col = i % perRow;
            Shape(scene, PrimitiveType::Cube, "Extra", {(float(col) - 4.5f) * (0.7f + 0.04f * float(row)), 0.2f, 6 + float(row) * 0.8f},
                  {0, float(i * 17 % 90), 0}, {0.4f, 0.4f, 0.4f}, material);
        }
    }

    // Without the animator the bones keep the 24-degree bends set above.
    if (options.animate) {
        GameObject& driver = scene.CreateGameObject("Demo");
        auto* animator = driver.AddComponent<ShowcaseAnimator>();
        animator->bones = demo.bones;
        animator->sparks = sparks;
        animator->smoke = smoke;
    } else {
        // A still picture: the burst a moment after it went off.
        sparks->Simulate(0.35f);
        smoke->Simulate(0.35f, false);
        sparks->Pause();
    }
    return demo;
}

void ShowcaseAnimator::Update() {
    const float t = Time::time;
    // Starts at 1, so the base bone stays upright. A lag of 0.7 radians from bone to bone makes
    // the bend travel along the tube; at t = 0 bone 1 is turned by sin(0.7) * 28, about 18
    // degrees. The angle is set anew from the time and not added up, so it cannot drift.
    for (size_t i = 1; i < bones.size(); ++i)
        if (Transform* bone = bones[i].get())
            bone->SetLocalRotation(Quaternion::Euler(0, 0, std::sin(t * 1.6f + float(i) * 0.7f) * bendDegrees));
    _sinceBurst += Time::deltaTime;
    if (_sinceBurst >= burstInterval) {
        // Starting again from 0 drops the overshoot, so after a long frame one burst plays and not
        // several.
        _sinceBurst = 0;
        if (ParticleSystem* s = sparks.get()) s->Play();
        if (ParticleSystem* s = smoke.get()) s->Play(false);
    }
}

} // namespace demo
