// Harnesses of the asset loaders: whatever a modder or a broken download puts in assets/.
#include <cmath>
#include <string>

#include "FuzzTargets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/reflect/Template.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/flow/MainManager.h"

FUZZ_TARGET(level_table) {
    MainManager::ParseLevelTable(std::string(FuzzText(data, size)));
    return 0;
}

FUZZ_TARGET(template) {
    engine::Template::Parse(FuzzText(data, size), "Fuzz/Template", "fuzz/Template.json");
    return 0;
}

// A template that passes its checks also plays: it is built in a scene of its own (the shipped
// assets beside it, for the parts it instantiates) and run for a few physics steps, after which
// every body must still be somewhere.
FUZZ_TARGET(template_run) {
    static const bool rooted = [] {
        engine::Resources::SetRoots({std::filesystem::path(RAGDOLL_SOURCE_DIR) / "assets"});
        return true;
    }();
    (void)rooted;
    auto source = engine::Template::Parse(FuzzText(data, size), "Fuzz/Template", "fuzz/Template.json");
    if (!source) return 0;
    engine::Time::Reset();
    engine::Scene scene;
    engine::Scene* previous = engine::Scene::active();
    engine::Scene::SetActive(&scene);
    if (engine::GameObject* root = engine::Instantiate(*source, nullptr, &scene)) {
        constexpr float kStep = 0.02f;
        for (int frame = 0; frame < 8; ++frame) {
            engine::Time::BeginFrame(kStep);
            scene.FixedUpdate();
            engine::Physics::Simulate(scene, kStep);
            scene.Update();
            scene.LateUpdate();
            scene.FlushDestroys();
        }
        for (engine::Rigidbody* body : root->GetComponentsInChildren<engine::Rigidbody>(true)) {
            const engine::Vector3 p = body->transform().position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) __builtin_trap();
        }
    }
    engine::Scene::SetActive(previous);
    return 0;
}

FUZZ_TARGET(mesh) {
    std::string error;
    engine::Mesh::Parse(FuzzText(data, size), "Fuzz", "fuzz/Fuzz.mesh", &error);
    return 0;
}

FUZZ_TARGET(material) {
    std::string error;
    engine::Material::Parse(FuzzText(data, size), "Fuzz", "fuzz/Fuzz.mat", &error);
    return 0;
}

FUZZ_TARGET(animation) {
    engine::AnimationClip::Parse(FuzzText(data, size), "Fuzz/Clip", "fuzz/Clip.json");
    return 0;
}

FUZZ_TARGET(animator) {
    engine::AnimatorController::Parse(FuzzText(data, size), "Fuzz/Controller", "fuzz/Controller.json");
    return 0;
}
