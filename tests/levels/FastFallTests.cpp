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

} // namespace
