/*
 * Builds a small playable level for tests, starts it on demand and advances it by hand. SetUp
 * fills the global Data records, makes the scene active and creates the camera, player and hand. A
 * test then adds bodies, boxes or ragdolls under the level, calls StartLevel to connect them, and
 * drives the hand with PointAt and Step. Objects to be grabbed belong in the scene before
 * StartLevel, because that call searches the hierarchy for targets and events. TearDown empties
 * the same global state before the scene member is destroyed.
 */
#pragma once
// A level built in code around what the hand, the camera and the gimmicks need: the game
// records, a main camera at (0, 0, -10) looking along +z on a 1080 × 1920 screen, a level root
// with "Player" (and its hand) and "LevelCamera", small ragdolls and loose bodies, stepped by
// hand one physics step at a time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/HumanBodyBones.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/platform/Input.h"
#include "engine/vcam/ImpulseSource.h"
#include "engine/vcam/TargetGroup.h"
#include "game/camera/LevelCamera.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "game/player/Player.h"
#include "game/player/PlayerHand.h"
#include "game/player/PlayerHandTarget.h"
#include "gimmicks/framework/LevelEvent.h"
#include "support/EngineGlobals.h"
#include "util/ComponentExtension.h"

namespace level_rig {

class LevelRig : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    // Seconds per physics step. Time::fixedDeltaTime and the value passed to Simulate both come
    // from here, so code that reads the one agrees with the other; 50 steps make one second.
    static constexpr float kStep = 0.02f;

    engine::LogCapture log;
    engine::Scene scene;
    // Non-owning pointers to components of scene objects, null until SetUp has run.
    engine::Camera* camera = nullptr;
    Level* level = nullptr;
    Player* player = nullptr;
    PlayerHand* hand = nullptr;
    LevelCamera* levelCamera = nullptr;

    void SetUp() override {
        engine::Time::fixedDeltaTime = kStep;
        engine::Input::Reset();
        // The active scene is a global pointer to a member of this fixture, so TearDown has to set
        // it back to null before the fixture dies.
        engine::Scene::SetActive(&scene);
        engine::Device::SetScreen(1080, 1920, 440);
        // Each test gets fresh records. They come before the objects because the camera is stored
        // through Data::game a few lines below.
        Data::user = std::make_unique<UserData>();
        Data::game = std::make_unique<GameData>();
        Data::input = std::make_unique<InputData>();

        engine::GameObject& cam = scene.CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0, -10});
        camera = cam.AddComponent<engine::Camera>();
        Data::game->mainCamera = camera;

        // The root carries Level, and the helpers place their objects somewhere below it, which is
        // how the searches in StartLevel reach them.
        engine::GameObject& root = scene.CreateGameObject("Level");
        level = root.AddComponent<Level>();
        Data::level = level;
        engine::GameObject& playerObject = scene.CreateGameObject("Player", &root.transform());
        player = playerObject.AddComponent<Player>();
        hand = scene.CreateGameObject("PlayerHand", &playerObject.transform()).AddComponent<PlayerHand>();
        engine::GameObject& rig = scene.CreateGameObject("LevelCamera", &root.transform());
        levelCamera = rig.AddComponent<LevelCamera>();
        scene.CreateGameObject("TargetGroup", &rig.transform()).AddComponent<engine::TargetGroup>();
        scene.CreateGameObject("Impulse", &rig.transform()).AddComponent<engine::ImpulseSource>();
    }

    void TearDown() override {
        // Data::level points into the scene, which outlives this method only until the fixture is
        // destroyed.
        Data::level = nullptr;
        Data::user.reset();
        Data::game.reset();
        Data::input.reset();
        engine::Input::Reset();
        engine::Scene::SetActive(nullptr);
    }

    /// Runs the parts of the level set-up these components take part in, in the level's order.
    void StartLevel() {
        // The order matters: the camera starts before the player, whose start can add ragdoll
        // parts to the camera group. Targets are gathered last because AddRagdoll puts none on its
        // parts, yet they must be in the list when this method ends.
        level->player = player;
        level->camera = levelCamera;
        levelCamera->StartLevel();
        player->StartLevel();
        // Clearing first lets a test call StartLevel repeatedly, as the nearest-pick cases do,
        // without listing a target twice. It also drops entries a test pushed by hand, unless the
        // search finds them again.
        level->targets.clear();
        for (PlayerHandTarget* target : ComponentExtension::Gets<PlayerHandTarget>(*level)) {
            level->targets.emplace_back(target);
            target->StartLevel();
        }
        level->levelEvents.clear();
        for (LevelEvent* event : ComponentExtension::Gets<LevelEvent>(*level)) {
            level->levelEvents.emplace_back(event);
            event->StartLevel();
        }
    }

    /// A free body (unit sphere of radius 0.25, 1 kg) at `position`, grabbable when asked.
    engine::Rigidbody* AddBody(const std::string& name, engine::Vector3 position, bool grabbable = true,
                               bool gravity = true) {
        // Being a child of the level is what makes the body's target visible to StartLevel. A body
        // added later is not in level->targets until StartLevel runs again.
        engine::GameObject& body = scene.CreateGameObject(name, &level->transform());
        body.transform().SetPosition(position);
        body.AddComponent<engine::SphereCollider>()->radius = 0.25f;
        auto* rb = body.AddComponent<engine::Rigidbody>();
        rb->useGravity = gravity;
        if (grabbable) body.AddComponent<PlayerHandTarget>();
        return rb;
    }

    /// A static box at `position`.
    engine::GameObject& AddBox(const std::string& name, engine::Vector3 position, engine::Vector3 size) {
        engine::GameObject& box = scene.CreateGameObject(name, &level->transform());
        box.transform().SetPosition(position);
        // No Rigidbody is added, and that is what keeps the box static.
        box.AddComponent<engine::BoxCollider>()->size = size;
        return box;
    }

    /// A three-part ragdoll below the player: hips (jointed to the world), a head and an arm, each
    /// linked to the hips, standing with its hips at `position`.
    ActiveRagdoll* AddRagdoll(const std::string& name, engine::Vector3 position) {
        engine::GameObject& root = scene.CreateGameObject(name, &player->transform());
        root.transform().SetPosition(position);
        auto* ragdoll = root.AddComponent<ActiveRagdoll>();
        ragdoll->standUp = false;
        // A null connected body ties the hips to the world. The other parts are children of the
        // hips, so their offsets are local: with the hips at (1, 0, 0) the head is at (1, 0.6, 0)
        // and the arm at (1.6, 0, 0). The boxes are 0.4 wide, which leaves a gap of 0.2 between
        // the hips and either part.
        ActiveRagdollJoint* hips = AddPart(root.transform(), "Hips", {0, 0, 0}, engine::HumanBodyBones::Hips, nullptr);
        ragdoll->joints.emplace_back(hips);
        ragdoll->joints.emplace_back(
            AddPart(hips->transform(), "Head", {0, 0.6f, 0}, engine::HumanBodyBones::Head, hips->rigidbody.get()));
        ragdoll->joints.emplace_back(AddPart(hips->transform(), "LeftUpperArm", {0.6f, 0, 0},
                                             engine::HumanBodyBones::LeftUpperArm, hips->rigidbody.get()));
        return ragdoll;
    }

    /// Moves the pointer to the screen point under a world point.
    void PointAt(engine::Vector3 world) {
        // Depth is dropped, so all points on one camera ray give the same pointer position. The
        // hand does not react until a test calls PickV1 or FollowPointer.
        engine::Vector3 screen = camera->WorldToScreenPoint(world);
        engine::Input::SetMousePosition({screen.x, screen.y});
    }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            // Destroyed objects are flushed after each step, so the next step no longer simulates
            // them.
            engine::Physics::Simulate(scene, kStep);
            scene.FlushDestroys();
        }
    }

private:
    // Creates one part with its body, box and joint, and fills in the references of
    // ActiveRagdollJoint by hand. The rigidbody reference is set before returning because
    // AddRagdoll passes the body of the hips on to the parts linked to it.
    ActiveRagdollJoint* AddPart(engine::Transform& parent, const std::string& name, engine::Vector3 local,
                                engine::HumanBodyBones bone, engine::Rigidbody* connected) {
        engine::GameObject& part = scene.CreateGameObject(name, &parent);
        part.transform().SetLocalPosition(local);
        auto* rb = part.AddComponent<engine::Rigidbody>();
        auto* collider = part.AddComponent<engine::BoxCollider>();
        collider->size = {0.4f, 0.4f, 0.4f};
        auto* joint = part.AddComponent<engine::ConfigurableJoint>();
        joint->connectedBody = connected;
        auto* j = part.AddComponent<ActiveRagdollJoint>();
        j->rigidbody = rb;
        j->collider = collider;
        j->joint = joint;
        j->bone = bone;
        return j;
    }
};

}  // namespace level_rig
