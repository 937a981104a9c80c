/*
 * Builds a small lit scene in an offscreen window, drops two copies of the character template on a
 * ground slab, runs 100 fixed physics steps and saves one rendered frame as a PNG. The second copy
 * has an arm joint broken halfway through. The template is loaded by name, so the resource roots
 * must be set and the template written before the call. Failures return false with the reason in
 * error.
 */
#include "tools/character/Preview.h"

#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Template.h"
#include "engine/render/Camera.h"
#include "engine/platform/PixelImage.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipeline.h"
#include "engine/platform/Window.h"
#include "engine/render/FramePresenter.h"
#include "engine/resources/Resources.h"
#include "game/player/ActiveRagdoll.h"

namespace character {

bool RenderPreview(const std::filesystem::path& png, std::string& error) {
    // The last argument 0 keeps a video driver already set in the environment. This has to precede
    // opening the window to have an effect.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions options;
    options.offscreen = true;
    options.width = 720;
    options.height = 540;
    options.graphics = &engine::FramePresenter::instance();
    auto window = engine::Window::Open(options);
    if (!window) {
        error = "no GL context for the preview";
        return false;
    }
    auto scene = std::make_unique<engine::Scene>();
    engine::Scene::SetActive(scene.get());
    engine::Time::Reset();

    engine::GameObject& cameraObject = scene->CreateGameObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 1.6f, -5.2f});
    cameraObject.transform().SetEulerAngles({8, 0, 0});
    cameraObject.AddComponent<engine::Camera>()->fieldOfView = 45;
    engine::GameObject& sun = scene->CreateGameObject("Sun");
    sun.transform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<engine::Light>();

    engine::GameObject& ground = engine::CreatePrimitive(*scene, engine::PrimitiveType::Cube);
    ground.name = "Ground";
    // The centre is half the slab's height below zero, which puts its top at y = 0, level with the
    // characters' feet.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.transform().SetLocalScale({12, 1, 4});
    ground.AddComponent<engine::BoxCollider>();
    // A copy of the default material, so the green tint does not spread to other users of the
    // default.
    auto groundMaterial = std::make_shared<engine::Material>(*engine::Material::GetDefault(engine::Material::Default::Lit));
    groundMaterial->SetColor({0.55f, 0.78f, 0.45f, 1});
    ground.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(groundMaterial);

    auto source = engine::Resources::Load<engine::Template>("Player/Ragdoll");
    if (!source) {
        error = "no template Player/Ragdoll";
        return false;
    }
    ActiveRagdoll* ragdolls[2] = {};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* copy = engine::Instantiate(*source, nullptr, scene.get());
        if (!copy) {
            error = "Player/Ragdoll does not instantiate";
            return false;
        }
        // Both copies are placed before the first physics step, 1.5 apart, so they do not start
        // inside each other.
        copy->transform().SetPosition({i == 0 ? -0.75f : 0.75f, 0, 0});
        ragdolls[i] = copy->GetComponent<ActiveRagdoll>();
        ragdolls[i]->StartLevel();
    }
    const float dt = engine::Time::fixedDeltaTime;
    for (int step = 0; step < 100; ++step) {
        // Breaking at step 50 leaves the remaining 50 steps for the arm to come away before the
        // picture is taken.
        if (step == 50)
            for (auto& part : ragdolls[1]->joints)
                if (part && part->bone == engine::HumanBodyBones::LeftLowerArm) part->BreakJoint();
        engine::Time::BeginFrame(dt);
        engine::Physics::Simulate(*scene, dt);
        scene->Update();
        scene->LateUpdate();
        for (ActiveRagdoll* ragdoll : ragdolls) ragdoll->ManualUpdate();
        scene->FlushDestroys();
    }
    // Drawn once, after the loop, so the image shows only the final state.
    scene->Service<engine::RenderPipeline>().Render();
    engine::PixelImage image = window->ReadPixels();
    // The scene is released while the window is still open; on the early returns the declaration
    // order does the same.
    scene.reset();
    return image.WritePng(png, &error);
}

}  // namespace character
