/*
 * Checks the hazards that break, burn, pull, carry off or release things, at and around the limits
 * where they start to act. Contacts are mostly made by hand with HitFrom and ColliderOf, so a
 * force or a time can be set exactly, and frames run only where start-up, motion or a delay
 * matters. A break shows in the part's joint, while the level's breakCount tells whether it was
 * also counted, which differs between hazards for parts that are already loose.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "gimmicks/hazards/HazardRig.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/hazards/Blackhole.h"
#include "gimmicks/hazards/Bonfire.h"
#include "gimmicks/hazards/HingeReleace.h"
#include "gimmicks/hazards/KnifeEvent.h"
#include "gimmicks/hazards/Magnet.h"
#include "gimmicks/hazards/PortalTeleport.h"

using engine::Vector3;

namespace {

class HazardTest : public gimmick_rig::HazardRig {};

TEST_F(HazardTest, HardHitBreaksOnlyAboveItsBreakForceAndMagnetPullsFadeWithDistance) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    auto* knife = AddGimmick<AttractableObject>("Knife", {3, 0, 0});
    knife->breakForce = 200;
    knife->OnCollisionEnter(HitFrom(*doll->joints[1], 200));  // exactly the threshold
    EXPECT_TRUE(doll->joints[1]->joint);
    knife->OnCollisionEnter(HitFrom(*doll->joints[1], 201));
    EXPECT_FALSE(doll->joints[1]->joint);
    EXPECT_EQ(level->breakCount, 1);

    auto* magnet = AddGimmick<Magnet>("Magnet", {0, 0, 0});
    magnet->attractionDistance = 10;
    magnet->attractionForce = 10;
    struct Case { Vector3 at; float expectedX; };
    // The pull is attractionForce * (1 - distance / attractionDistance) towards the magnet: at 5
    // it is 10 * 0.5 = 5, hence -5 on x. At 12 it stays 0 instead of turning into a push, and at
    // the magnet's own position, where there is no direction, it is 0 too.
    for (Case c : {Case{{5, 0, 0}, -5}, Case{{10, 0, 0}, 0}, Case{{12, 0, 0}, 0}, Case{{0, 0, 0}, 0}})
        EXPECT_NEAR(magnet->PullAt(c.at).x, c.expectedX, 1e-4f) << c.at.x;

    engine::Rigidbody* body = knife->gameObject().AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    // This body is as far from the magnet as the knife, on the other side, but is no
    // AttractableObject, so it must stay at rest.
    engine::Rigidbody* plain = AddBody("Plain", {-3, 0, 0}, false, false);
    Frame();
    EXPECT_LT(body->velocity().x, 0);
    EXPECT_EQ(plain->velocity().x, 0);
}

TEST_F(HazardTest, KnifeCutsBrokenPartsAgainAndWithoutACollierSaysSo) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    auto* bladeless = AddGimmick<KnifeEvent>("Bladeless");
    engine::GameObject& knifeObject = scene.CreateGameObject("Knife", &level->transform());
    // The knife stands far from the ragdoll, so the breaks counted below come from the hand-made
    // contacts alone.
    knifeObject.transform().SetPosition({10, 0, 0});
    // The collider is added before the knife component, so it is there whenever the knife looks
    // for it. The knife is expected to turn it into a trigger.
    auto* blade = knifeObject.AddComponent<engine::BoxCollider>();
    auto* knife = knifeObject.AddComponent<KnifeEvent>();
    Frame();
    EXPECT_TRUE(ErrorMentions({"Knife object must have a Collider component."}));
    EXPECT_TRUE(blade->isTrigger);
    bladeless->OnTriggerEnter(ColliderOf(*doll->joints[2]));
    EXPECT_EQ(level->breakCount, 0);
    knife->OnTriggerEnter(ColliderOf(*doll->joints[2]));
    knife->OnTriggerEnter(ColliderOf(*doll->joints[2]));  // already off: cut and counted again
    EXPECT_FALSE(doll->joints[2]->joint);
    EXPECT_EQ(level->breakCount, 2);
}

TEST_F(HazardTest, CampfireNeedsTheFullIntervalAgainAfterAPartLeaves) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    auto* fire = AddGimmick<Bonfire>("Campfire");
    fire->breakInterval = 1;
    ActiveRagdollJoint& arm = *doll->joints[2];
    auto stay = [&](float seconds) {
        // Each call stands for one step in the flames and no frames run between them. Adding 0.5
        // rounds to the nearest count, so a quotient just below a whole number does not lose a
        // call.
        for (int i = 0; i < int(seconds / kStep + 0.5f); ++i) fire->OnTriggerStay(ColliderOf(arm));
    };
    stay(0.9f);
    EXPECT_NEAR(fire->TimeInFlames(arm), 0.9f, 1e-4f);
    fire->OnTriggerExit(ColliderOf(arm));
    EXPECT_EQ(fire->TimeInFlames(arm), 0);
    // Together with the first stay this makes 1.8 s, yet the arm holds, because leaving cleared
    // its time. Another 0.12 s gives 1.02 s without a break and passes breakInterval.
    stay(0.9f);
    EXPECT_FALSE(arm.breaked);
    stay(0.12f);
    EXPECT_TRUE(arm.breaked);
    EXPECT_EQ(level->breakCount, 1);
    stay(2);  // a burnt part is left alone
    EXPECT_EQ(level->breakCount, 1);
}

TEST_F(HazardTest, PortalTearsThePartOffSendsItToTheExitAndGivesEverythingBack) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    engine::GameObject& exit = AddBox("Exit", {-4, 3, 0}, {0.1f, 0.1f, 0.1f});
    auto* portal = AddGimmick<PortalTeleport>("Portal", {2, 0, 0});
    portal->targetLocation = &exit.transform();
    engine::GameObject& wall = AddBox("Wall", {0, -5, 0}, {1, 1, 1});
    wall.GetComponent<engine::Collider>()->SetEnabled(false);  // switched off by another gimmick
    Frame();
    ActiveRagdollJoint& arm = *doll->joints[2];
    // The hand holds the very part that enters, so the portal must make it let go, and the hand
    // stays disabled until the delay after the trip has run out.
    hand->target = arm.gameObject().AddComponent<PlayerHandTarget>();
    portal->OnTriggerEnter(ColliderOf(arm));
    EXPECT_FALSE(arm.joint);
    EXPECT_FALSE(hand->target);
    EXPECT_FALSE(hand->enabled());
    EXPECT_FALSE(ColliderOf(arm).enabled());
    // The part arrives 0.1 beside the exit along x, at -4 + 0.1 = -3.9, and at the exit's own
    // height.
    EXPECT_NEAR(arm.transform().position().x, -3.9f, 1e-4f);
    EXPECT_NEAR(arm.transform().position().y, 3, 1e-4f);
    Run(0.6f);
    EXPECT_TRUE(hand->enabled());
    EXPECT_TRUE(ColliderOf(arm).enabled());
    EXPECT_TRUE(wall.GetComponent<engine::Collider>()->enabled());
    portal->OnTriggerEnter(ColliderOf(arm));  // a loose part travels again, uncounted
    EXPECT_EQ(level->breakCount, 1);
}

TEST_F(HazardTest, PortalWithoutAnExitNamesTheFieldAndStaysShut) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    auto* portal = AddGimmick<PortalTeleport>("Portal");
    Frame();
    EXPECT_TRUE(ErrorMentions({"Portal", "targetLocation"}));
    portal->OnTriggerEnter(ColliderOf(*doll->joints[2]));
    EXPECT_TRUE(doll->joints[2]->joint);
}

TEST_F(HazardTest, BlackholeShrinksStepByStepUntilThePartIsGone) {
    // The first three steps each take 0.2 off every axis. The last two fit a multiplication by the
    // vector's own length: 0.4 * 0.693 is about 0.277, and 0.277 * 0.48 about 0.133.
    const Vector3 expected[] = {{0.8f, 0.8f, 0.8f}, {0.6f, 0.6f, 0.6f}, {0.4f, 0.4f, 0.4f}, {0.277f, 0.277f, 0.277f}, {0.133f, 0.133f, 0.133f}};
    Vector3 scale{1, 1, 1};
    for (Vector3 e : expected) {
        scale = Blackhole::Shrunk(scale);
        EXPECT_NEAR(scale.x, e.x, 2e-3f);
    }

    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    auto* hole = AddGimmick<Blackhole>("Hole", {0, 6, 0});
    hole->Targets.emplace_back(doll);
    hole->EffectRange = 10;
    // The point is 5 below the hole, half of EffectRange, so half of MyGravity pulls it up. The
    // next point is 11 away, out of range, and feels nothing.
    EXPECT_NEAR(hole->PullAt({0, 1, 0}).y, hole->MyGravity * 0.5f, 1e-4f);
    EXPECT_EQ(hole->PullAt({0, -5, 0}).y, 0);
    ActiveRagdollJoint& head = *doll->joints[1];
    engine::Collision touch = HitFrom(head, 0);
    hole->OnCollisionStay(touch);  // alive: not swallowed
    EXPECT_EQ(head.transform().localScale().x, 1);
    // Only the flag is set and the joints stay whole, so it is killed that lets the hole swallow
    // the part. Five touches match the five steps of the table above.
    doll->killed = true;
    for (int i = 0; i < 5; ++i) hole->OnCollisionStay(touch);
    EXPECT_FALSE(head.gameObject().activeSelf());
}

TEST_F(HazardTest, HingeLetsGoOnceAWatchedRagdollDies) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    engine::Rigidbody* door = AddBody("Door", {3, 0, 0}, false, false);
    engine::Ref<engine::HingeJoint> hinge(door->gameObject().AddComponent<engine::HingeJoint>());
    auto* release = AddGimmick<HingeReleace>("Release");
    release->Checkers.emplace_back(doll);
    release->Target = hinge;
    // A Ref reads as empty once its object is destroyed, so the test can ask afterwards whether
    // the hinge and the release component are gone, where a plain pointer would dangle.
    engine::Ref<HingeReleace> watcher(release);
    Frame();
    EXPECT_TRUE(hinge);
    GimmickUtil::KillRagdoll(*doll);
    Frame();
    EXPECT_FALSE(hinge);
    EXPECT_FALSE(watcher);
}

}  // namespace
