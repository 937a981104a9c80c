/*
 * Checks when a single body part breaks and what that does to the part, the ragdoll and the level.
 * The breaks come from a collision, either passed in through Hit or made by real physics, from the
 * engine breaking a joint, or from a direct BreakJoint call. A break marks the part and removes
 * its joint at once, but the ragdoll's killed state follows in the next physics step, so a test
 * has to call Step before reading it. Medkit::ReviveRagdoll restores the look and resets the
 * level's break count.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/player/Medkit.h"
#include "tests/game/player/RagdollFixture.h"

namespace ragdoll_test {
namespace {

using engine::ConfigurableJoint;

class ActiveRagdollJointTest : public RagdollFixture {};

TEST_F(ActiveRagdollJointTest, CollisionBreaksAboveTheForceThreshold) {
    // An impulse of 10 N·s in a 0.02 s step is a mean force of 500 N.
    struct Case { float threshold; bool breaks; };
    // The comparison is strict: 500 N leaves a part with a threshold of 500 whole but breaks one
    // with 499.
    for (Case c : {Case{400, true}, Case{500, false}, Case{499, true}}) {
        SCOPED_TRACE(c.threshold);
        ActiveRagdoll& ragdoll = Spawn({float(ragdolls.size()) * 3, 0, 0}, [&](ActiveRagdoll& r) {
            r.breakCollision = true;
            r.breakCollisionForce = c.threshold;
        });
        engine::GameObject& crate = AddBox("Crate", {0, 5, 0}, {1, 1, 1});
        ActiveRagdollJoint& arm = Part(ragdoll, HumanBodyBones::LeftLowerArm);
        Hit(arm, crate, 10);
        EXPECT_EQ(arm.breaked, c.breaks);
        EXPECT_EQ(arm.joint == nullptr, c.breaks);
        Step();
        EXPECT_EQ(ragdoll.killed, c.breaks) << "killedCount 1: the first break kills at the next step";
    }
}

TEST_F(ActiveRagdollJointTest, OtherObjectNamesDecideWhetherAHardHitBreaks) {
    struct Case { const char* name; bool groundBreaks; bool breaks; bool ground; };
    // The names match by substring, as "FloorGround2" shows. "Ground" marks the part as grounded
    // and blocks the break unless breakCollisionGround is set. "Wall" and "IgnoreBreak" block it,
    // and "WallGround" shows that the wall rule wins even with that flag set, while the contact
    // still counts as ground.
    const Case cases[] = {
        {"Crate", false, true, false},
        {"Ground", false, false, true},
        {"Ground", true, true, true},
        {"FloorGround2", false, false, true},
        {"LeftWall", false, false, false},
        {"WallGround", true, false, true},
        {"SpikeIgnoreBreak", false, false, false},
        {"ground", false, true, false},  // names match case-sensitively
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActiveRagdoll& ragdoll = Spawn({float(i++) * 3, 0, 0}, [&](ActiveRagdoll& r) {
            r.breakCollision = true;
            r.breakCollisionForce = 100;
            r.breakCollisionGround = c.groundBreaks;
        });
        engine::GameObject& other = AddBox(c.name, {0, 8, 0}, {1, 1, 1});
        ActiveRagdollJoint& shin = Part(ragdoll, HumanBodyBones::LeftLowerLeg);
        // Cleared first, so a true value below can only come from this hit.
        shin.ground = false;
        // 50 N·s in a 0.02 s step is 2500 N, far above the threshold of 100, so only the name can
        // prevent a break.
        Hit(shin, other, 50);
        EXPECT_EQ(shin.breaked, c.breaks);
        EXPECT_EQ(shin.ground, c.ground);
    }
}

TEST_F(ActiveRagdollJointTest, NeverBreaksAgainstItsOwnRagdollNorAtTheHipsNorWhenSwitchedOff) {
    ActiveRagdoll& ragdoll = Spawn({}, [](ActiveRagdoll& r) {
        r.breakCollision = true;
        r.breakCollisionForce = 1;
        r.ignoreCollider = false;
    });
    ActiveRagdollJoint& hand = Part(ragdoll, HumanBodyBones::RightHand);
    // 1000 N·s is 50000 N against a threshold of 1, so a part that stays whole in this test is
    // spared by a rule and not by its strength.
    Hit(hand, Part(ragdoll, HumanBodyBones::Chest).gameObject(), 1000);
    EXPECT_FALSE(hand.breaked) << "hit by its own chest";

    engine::GameObject& crate = AddBox("Crate", {0, 5, 0}, {1, 1, 1});
    ActiveRagdollJoint& hips = Part(ragdoll, HumanBodyBones::Hips);
    Hit(hips, crate, 1000);
    EXPECT_FALSE(hips.breaked);
    EXPECT_NE(hips.joint, nullptr);

    ragdoll.SetBreakCollision(false);
    Hit(hand, crate, 1000);
    EXPECT_FALSE(hand.breaked);
    ragdoll.SetBreakCollision(true);
    // The same hit as before with only the switch changed, which shows that the hand could have
    // broken earlier.
    Hit(hand, crate, 1000);
    EXPECT_TRUE(hand.breaked);
}

TEST_F(ActiveRagdollJointTest, ARealHardHitBreaksAPartAndASoftOneDoesNot) {
    ActiveRagdoll& ragdoll = Spawn({}, [](ActiveRagdoll& r) {
        r.breakCollision = true;
        r.breakCollisionForce = 3000;
    });
    Step(25);
    ASSERT_EQ(ragdoll.BrokenCount(), 0) << "standing on the ground is not a hard hit";
    // A 20 kg block dropped on the head from 4 m.
    engine::GameObject& block = AddBox("Block", {0, 6.5f, 0}, {0.5f, 0.5f, 0.5f});
    block.AddComponent<engine::Rigidbody>()->mass = 20;
    // A fall of 4 m takes about 0.9 s, some 45 steps, so 60 steps include the impact.
    Step(60);
    EXPECT_GE(ragdoll.BrokenCount(), 1);
    EXPECT_TRUE(ragdoll.killed);
}

TEST_F(ActiveRagdollJointTest, BreakSkipLetsTheFirstEngineBreakPassUnmarked) {
    ActiveRagdoll& ragdoll = Spawn();
    ActiveRagdollJoint& hand = Part(ragdoll, HumanBodyBones::LeftHand);
    hand.break_skip = true;
    // So small a limit that the ordinary load of the next step already breaks the joint.
    hand.joint->breakForce = 0.001f;
    Step();
    EXPECT_EQ(hand.joint, nullptr) << "the engine broke the joint";
    EXPECT_FALSE(hand.breaked);
    EXPECT_FALSE(hand.break_skip) << "skipped once";
    EXPECT_FALSE(ragdoll.killed);

    // The joint is gone and cannot break a second time, so the callback is called directly.
    hand.OnJointBreak(1);
    EXPECT_TRUE(hand.breaked) << "a later break is handled";
}

TEST_F(ActiveRagdollJointTest, EngineBreakForceBreaksThePart) {
    ActiveRagdoll& ragdoll = Spawn({}, [](ActiveRagdoll& r) {
        r.breakJoint = true;
        // Holding the body up already loads the joints with more than 1 N, so this needs no
        // collision.
        r.breakJointForce = 1;
    });
    Step(2);
    EXPECT_GT(ragdoll.BrokenCount(), 0);
    EXPECT_TRUE(ragdoll.killed);
}

TEST_F(ActiveRagdollJointTest, FirstBreakOfALevelVibratesAndShakesAgainAfterARevive) {
    ActiveRagdoll& ragdoll = Spawn();
    auto& impulses = scene.Service<engine::ImpulseManager>();
    Part(ragdoll, HumanBodyBones::LeftHand).BreakJoint();
    Part(ragdoll, HumanBodyBones::RightHand).BreakJoint();
    EXPECT_EQ(level->breakCount, 2);
    // Two breaks but one vibration: it comes only with the first break after the level's count was
    // 0, which is why a revive makes the next break vibrate again.
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_EQ(impulses.liveCount(), 2u) << "every break shakes the camera";
    EXPECT_TRUE(log.Contains("[OnBreak] 「hand_L」が破壊されました"));

    Medkit::ReviveRagdoll(ragdoll);
    EXPECT_EQ(level->breakCount, 0);
    Part(ragdoll, HumanBodyBones::LeftFoot).BreakJoint();
    EXPECT_EQ(Vibrations(), 2);

    Data::user->vibration = false;
    // The revive makes the next break a first one again, so only the vibration setting can hold
    // the count at 2.
    Medkit::ReviveRagdoll(ragdoll);
    Part(ragdoll, HumanBodyBones::RightFoot).BreakJoint();
    EXPECT_EQ(Vibrations(), 2) << "vibration switched off";
}

TEST_F(ActiveRagdollJointTest, AnyBreakGreysTheWholeCharacterAndAReviveRestoresIt) {
    ActiveRagdoll& ragdoll = Spawn();
    ASSERT_NE(ragdoll.renderer, nullptr);
    ASSERT_EQ(ragdoll.renderer->materialCount(), 29);
    // Every slot belongs to exactly one part.
    std::vector<int> owners(29, 0);
    // Counts how many parts claim each material slot; 0 would be a slot without an owner and 2 a
    // shared one.
    for (auto& joint : ragdoll.joints)
        for (int slot : joint->materials) ++owners[size_t(slot)];
    for (int slot = 0; slot < 29; ++slot) EXPECT_EQ(owners[size_t(slot)], 1) << "slot " << slot;

    auto broken = engine::Resources::Load<engine::Texture>("Player/OnBreakTexture");
    auto original = engine::Resources::Load<engine::Texture>("Player/OriginalTexture");
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(ragdoll.renderer->sharedMaterials[5]->mainTexture(), original);

    // Only the lower leg breaks, and it owns just some of the 29 slots, yet the texture and tint
    // must change on all of them.
    Part(ragdoll, HumanBodyBones::RightLowerLeg).BreakJoint();
    for (int slot = 0; slot < 29; ++slot) {
        const engine::Material* m = ragdoll.renderer->GetMaterial(slot);
        EXPECT_EQ(m->mainTexture(), broken) << "slot " << slot;
        EXPECT_NEAR(m->color().r, 0.9f, 1e-6f);
    }
    Medkit::ReviveRagdoll(ragdoll);
    for (int slot = 0; slot < 29; ++slot) {
        const engine::Material* m = ragdoll.renderer->GetMaterial(slot);
        EXPECT_EQ(m->mainTexture(), original) << "slot " << slot;
        EXPECT_EQ(m->color(), engine::Color::white);
    }
}

TEST_F(ActiveRagdollJointTest, ABrokenPartComesLooseAndSlipsLess) {
    ActiveRagdoll& ragdoll = Spawn();
    Step(25);
    ActiveRagdollJoint& forearm = Part(ragdoll, HumanBodyBones::RightLowerArm);
    ActiveRagdollJoint& hand = Part(ragdoll, HumanBodyBones::RightHand);
    // Measured after the doll has settled, so the drop checked below comes from the break and not
    // from landing.
    const float handHeight = hand.transform().position().y;
    forearm.BreakJoint();
    EXPECT_FLOAT_EQ(forearm.collider->material.staticFriction, 0.6f);
    EXPECT_FLOAT_EQ(hand.collider->material.dynamicFriction, 0.6f) << "the part and everything below it";
    // The upper arm lies above the break and keeps its friction of 0, while the forearm and hand
    // went to 0.6.
    EXPECT_FLOAT_EQ(Part(ragdoll, HumanBodyBones::RightUpperArm).collider->material.staticFriction, 0.0f);
    Step(50);
    EXPECT_LT(hand.transform().position().y, handHeight - 0.3f) << "the forearm and hand fell off";
    EXPECT_EQ(forearm.GetComponent<ConfigurableJoint>(), nullptr);
}

TEST_F(ActiveRagdollJointTest, PartsFollowTheirVirtualBones) {
    ActiveRagdoll& ragdoll = Spawn();
    // A running animator would write its own pose over the rotation set below.
    ragdoll.virtualAnimator->SetEnabled(false);  // hold the pose by hand
    ActiveRagdollJoint& forearm = Part(ragdoll, HumanBodyBones::LeftLowerArm);
    // Bend the elbow 60 degrees, hand forward: a turn about the parent's x axis.
    const engine::Quaternion bent = engine::Quaternion::AngleAxis(-60, engine::Vector3::right) * forearm.startLocalRotation;
    forearm.target->SetLocalRotation(bent);
    Step(75);
    // The joint drive pulls the part towards its target instead of setting the rotation, so up to
    // 12 degrees of lag are accepted after 75 steps, or 1.5 s.
    EXPECT_LT(engine::Quaternion::Angle(forearm.transform().localRotation(), bent), 12.0f);
    // The forearm's far end lies along its -y; in the character's frame it now points forward.
    const engine::Vector3 toHand = ragdoll.transform().InverseTransformDirection(-forearm.transform().up());
    // With the upper arm hanging straight down, a 60 degree bend gives a forward share of sin 60,
    // about 0.87, so 0.6 leaves room for lag and sway.
    EXPECT_GT(toHand.z, 0.6f);
}

}  // namespace
}  // namespace ragdoll_test
