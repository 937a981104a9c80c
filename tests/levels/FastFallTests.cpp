#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/Level.h"
#include "game/flow/UserData.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "game/player/AutoPlayer.h"
#include "game/player/Player.h"
#include "engine/resources/Resources.h"
#include "levels/LevelRun.h"

namespace {

class FastFallTest : public testing_support::LevelRun {};

// A tornado that lifts at 1.8 g all the way (Level_321 as it was first made: it lets go at 15 m)
// throws the man some forty metres up; the bot's second try grabs him on the way down and drags
// him at the goal, so that he meets the street at over 100 m/s. No part of him may end up inside
// or under the ground while he is above it.
TEST_F(FastFallTest, ABodyDraggedDownFromTheTornadoStaysOnTheGround) {
    ASSERT_TRUE(Start("Levels/Level_FastFall"));
    auto level = nlohmann::json::parse(engine::Resources::LoadText("Levels/Level_321.json").value_or(""), nullptr, false);
    ASSERT_TRUE(level.is_object());
    level["name"] = "Level_FastFall";
    for (auto& child : level["children"])
        if (child.value("name", "") == "Tornado")
            for (auto& component : child["components"])
                for (const char* field : {"releaseHeight", "riseSpeed", "holdTime", "pullDamping", "followRadius", "keepInView"})
                    component.erase(field);
    assets.Write("Levels/Level_FastFall.json", level.dump());
    app->scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    ASSERT_TRUE(RunToLevel());
    ASSERT_TRUE(app->scene().Find("Ground"));
    float fastest = 0, deepest = 0;
    std::string deepestPart;
    const int frames = RunUntil([&] {
        if (Data::user->level >= 2) return true;
        engine::GameObject* ground = app->scene().Find("Ground");
        engine::Collider* floor = ground ? ground->GetComponent<engine::Collider>() : nullptr;
        if (!floor || !Data::level || !Data::level->player) return false;
        const engine::Bounds slab = floor->bounds();
        for (auto& ragdoll : Data::level->player->ragdolls) {
            if (!ragdoll) continue;
            for (auto& part : ragdoll->joints) {
                if (!part || !part->rigidbody) continue;
                const engine::Vector3 p = part->transform().position();
                fastest = std::max(fastest, part->rigidbody->velocity().magnitude());
                const bool overSlab = p.x > slab.min().x && p.x < slab.max().x && p.z > slab.min().z && p.z < slab.max().z;
                if (overSlab && slab.max().y - p.y > deepest) {
                    deepest = slab.max().y - p.y;
                    deepestPart = part->gameObject().name;
                }
            }
        }
        return false;
    }, 60 * 20);
    EXPECT_GT(frames, 0) << "the bot should clear the level";
    EXPECT_GT(fastest, 60) << "the run no longer throws the body fast; it tests nothing";
    // A part's centre may sink by about its own radius (the hips are 0.16 m thick) into the top.
    EXPECT_LT(deepest, 0.2f) << deepestPart << " went into the ground";
}

// Level_204 without its bridge and with the bot's own plan (a hand dragged at the spikes): from its
// second play on the arm hooks over the left post while the finger pulls the hand on at more
// than 1000 N. The forearm, pressed on the post, was stopped short by its sweep every step and
// the hand and upper arm went on; the joints tore it back and the ragdoll blew apart at
// hundreds of m/s. Forty seconds of the bot at it (plays and retries) must keep every part at
// the speed of a thrown body.
TEST_F(FastFallTest, AnArmHookedOverAPostUnderTheFingerStaysInOnePiece) {
    assets.Write("LevelTables/LevelList_default.txt", "Level_Hooked\n");
    ASSERT_TRUE(Start("Levels/Level_Hooked"));
    auto level = nlohmann::json::parse(engine::Resources::LoadText("Levels/Level_204.json").value_or(""), nullptr, false);
    ASSERT_TRUE(level.is_object());
    level["name"] = "Level_Hooked";
    auto& children = level["children"];
    children.erase(std::remove_if(children.begin(), children.end(), [](const nlohmann::json& c) {
                       const std::string name = c.value("name", "");
                       return name == "Bridge" || c.dump().find("AutoPlayGoal") != std::string::npos;
                   }),
                   children.end());
    assets.Write("Levels/Level_Hooked.json", level.dump());
    app->scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    ASSERT_TRUE(RunToLevel());
    float fastest = 0;
    RunUntil([&] {
        if (!Data::level || !Data::level->player) return false;
        for (auto& ragdoll : Data::level->player->ragdolls)
            if (ragdoll)
                for (auto& part : ragdoll->joints)
                    if (part && part->rigidbody) fastest = std::max(fastest, part->rigidbody->velocity().magnitude());
        return false;
    }, 60 * 40);
    EXPECT_LT(fastest, 120) << "a part of the ragdoll was flung at " << fastest << " m/s";
}

} // namespace
