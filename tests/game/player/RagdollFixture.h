#pragma once
// A running level reduced to what ragdolls touch: the game records, a Level with a camera rig and
// its impulse source, a ground named "Ground", and ragdolls of the real character template,
// stepped at 50 Hz the way a frame orders physics, updates and the player's per-frame call.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "engine/vcam/ImpulseManager.h"
#include "engine/vcam/ImpulseSource.h"
#include "game/camera/LevelCamera.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "support/EngineGlobals.h"

namespace ragdoll_test {

using engine::HumanBodyBones;

class RagdollFixture : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    static constexpr float kStep = 0.02f;

    engine::LogCapture log;
    engine::Scene scene;
    Level* level = nullptr;
    engine::GameObject* ground = nullptr;
    std::vector<ActiveRagdoll*> ragdolls;

    void SetUp() override {
        engine::Time::fixedDeltaTime = kStep;
        engine::Scene::SetActive(&scene);
        engine::Resources::SetRoots({std::filesystem::path(RAGDOLL_SOURCE_DIR) / "assets"});
        Data::user = std::make_unique<UserData>();
        Data::game = std::make_unique<GameData>();
        // Editor runs log the vibration, which is how the tests count it.
        Data::game->editorRun = true;

        engine::GameObject& root = scene.CreateGameObject("Level");
        level = root.AddComponent<Level>();
        engine::GameObject& rig = scene.CreateGameObject("LevelCamera", &root.transform());
        level->camera = rig.AddComponent<LevelCamera>();
        level->camera->impulse = scene.CreateGameObject("Impulse", &rig.transform()).AddComponent<engine::ImpulseSource>();
        Data::level = level;

        ground = &AddBox("Ground", {0, -0.5f, 0}, {40, 1, 10});
    }

    void TearDown() override {
        Data::level = nullptr;
        Data::user.reset();
        Data::game.reset();
        engine::Scene::SetActive(nullptr);
    }

    engine::GameObject& AddBox(const std::string& name, engine::Vector3 position, engine::Vector3 size) {
        engine::GameObject& box = scene.CreateGameObject(name);
        box.transform().SetPosition(position);
        box.AddComponent<engine::BoxCollider>()->size = size;
        return box;
    }

    /// A ragdoll of "Player/Ragdoll" with its feet at `position`; `configure` sets template fields
    /// before the level start initializes it.
    ActiveRagdoll& Spawn(engine::Vector3 position = {}, const std::function<void(ActiveRagdoll&)>& configure = {}) {
        auto source = engine::Resources::Load<engine::Template>("Player/Ragdoll");
        EXPECT_NE(source, nullptr) << "the character template does not load";
        engine::GameObject* copy = engine::Instantiate(*source, nullptr, &scene);
        EXPECT_NE(copy, nullptr);
        copy->transform().SetPosition(position);
        auto* ragdoll = copy->GetComponent<ActiveRagdoll>();
        if (configure) configure(*ragdoll);
        ragdoll->StartLevel();
        ragdolls.push_back(ragdoll);
        return *ragdoll;
    }

    /// One 50 Hz frame: a physics step, the updates (the virtual body's animation), the player's
    /// per-frame ragdoll step, the deferred destroys.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            engine::Time::BeginFrame(kStep);
            engine::Physics::Simulate(scene, kStep);
            scene.Update();
            scene.LateUpdate();
            for (ActiveRagdoll* r : ragdolls) r->ManualUpdate();
            scene.FlushDestroys();
        }
    }

    static ActiveRagdollJoint& Part(ActiveRagdoll& ragdoll, HumanBodyBones bone) {
        for (auto& joint : ragdoll.joints)
            if (joint && joint->bone == bone) return *joint;
        ADD_FAILURE() << "no part for bone " << int(bone);
        return *ragdoll.joints.front();
    }

    /// A contact begin from `other` with `impulse` N·s on the part, as the physics step reports it.
    static void Hit(ActiveRagdollJoint& part, engine::GameObject& other, float impulse) {
        engine::Collision collision;
        collision.gameObject = &other;
        collision.transform = &other.transform();
        collision.collider = other.GetComponent<engine::Collider>();
        collision.impulse = {0, impulse, 0};
        part.OnCollisionEnter(collision);
    }

    int Vibrations() const {
        return int(std::count_if(log.messages().begin(), log.messages().end(),
                                 [](const engine::LogCapture::Message& m) { return m.text == "[Level.Vibrate]"; }));
    }
};

}  // namespace ragdoll_test
