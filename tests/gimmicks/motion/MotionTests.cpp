/*
 * Covers the small motion gimmicks, from balloon and bumper to tiger, needle and pipe, with
 * gravity switched off. Some tests call a contact callback directly with a collider or a hand-made
 * Collision, which isolates the reaction from collision detection; others let the rig run and
 * sample positions. Where a callback changes a velocity or destroys an object, a Step or Frame
 * must follow before the result is read.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "gimmicks/GimmickRig.h"
#include "gimmicks/motion/Balloon.h"
#include "gimmicks/motion/BumperBehavior.h"
#include "gimmicks/motion/SimpleMotions.h"

using engine::Vector3;

namespace {

class MotionTest : public gimmick_rig::GimmickRig {
protected:
    void SetUp() override {
        GimmickRig::SetUp();
        engine::Physics::gravity = {};
    }
    // Fills in only the other object and its transform, and leaves the rest of the collision at
    // its defaults. That lets a test call a callback without making two bodies really touch.
    static engine::Collision ContactWith(engine::GameObject& other, Vector3 point) {
        engine::Collision c;
        c.gameObject = &other;
        c.transform = &other.transform();
        return c;
    }
};

TEST_F(MotionTest, BalloonRisesUntilItsPopperTouchesIt) {
    auto* balloon = AddGimmick<Balloon>("Balloon");
    balloon->gameObject().AddComponent<engine::SphereCollider>();
    engine::GameObject& needle = AddBox("Needle", {0, 5, 0}, {0.1f, 0.1f, 0.1f});
    engine::GameObject& wall = AddBox("Wall", {5, 0, 0}, {1, 1, 1});
    balloon->specifiedCollider = needle.GetComponent<engine::Collider>();
    // The Ref turns false once the object is destroyed, so the pop can be checked without touching
    // the raw balloon pointer, which must not be used after that.
    engine::Ref<engine::GameObject> object(&balloon->gameObject());
    // The first frame does the setup: it finds the balloon's body, turns both colliders into
    // triggers and sees to it that the needle has a kinematic body.
    Frame();
    ASSERT_TRUE(balloon->rb);
    EXPECT_TRUE(balloon->GetComponent<engine::Collider>()->isTrigger);
    EXPECT_TRUE(needle.GetComponent<engine::Collider>()->isTrigger);
    ASSERT_TRUE(needle.GetComponent<engine::Rigidbody>());
    EXPECT_TRUE(needle.GetComponent<engine::Rigidbody>()->isKinematic);
    Frame();
    EXPECT_GT(balloon->rb->velocity().y, 0);
    // The wall is not the specified collider, so this contact must leave the balloon alone. The
    // frame after it gives a wrongly requested destruction time to take effect.
    balloon->OnTriggerEnter(*wall.GetComponent<engine::Collider>());
    Frame();
    EXPECT_TRUE(object);
    balloon->OnTriggerEnter(*needle.GetComponent<engine::Collider>());
    Frame();
    EXPECT_FALSE(object);
}

TEST_F(MotionTest, BalloonPopsWhenAPopperOnAPropReachesItInThePhysicsStep) {
    auto* balloon = AddGimmick<Balloon>("Balloon", {0, 2, 0});
    balloon->gameObject().AddComponent<engine::SphereCollider>()->radius = 0.4f;
    engine::Rigidbody* dart = AddBody("Dart", {0, 0, 0}, false, false);
    engine::GameObject& tip = scene.CreateGameObject("Tip", &dart->transform());
    tip.transform().SetLocalPosition({0, 0.4f, 0});
    tip.AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    balloon->specifiedCollider = tip.GetComponent<engine::Collider>();
    engine::Ref<engine::GameObject> object(&balloon->gameObject());
    Frame();
    // Stops the lift so that the balloon does not keep speeding away from the dart.
    balloon->liftForce = 0;
    // The tip's upper face starts at 0.4 + 0.1 = 0.5 and the balloon's underside at about 2 - 0.4
    // = 1.6. The gap of 1.1 takes about 0.37 s at 3 units per second, within the 0.5 s run.
    dart->SetVelocity({0, 3, 0});
    EXPECT_FALSE(tip.GetComponent<engine::Rigidbody>());  // it rides on the dart's body
    Run(0.5f);
    EXPECT_FALSE(object);
}

TEST_F(MotionTest, BumperKicksBodiesAwayAndIgnoresHitsWhileItSwells) {
    auto* bumper = AddGimmick<BumperBehavior>("Bumper");
    bumper->reflectPower = 5;
    bumper->scaleAmount = 0.5f;
    bumper->scaleDuration = 0.2f;
    engine::GameObject& wall = AddBox("Wall", {2, 0, 0}, {1, 1, 1});
    bumper->OnCollisionEnter(ContactWith(wall, {}));
    EXPECT_FALSE(bumper->isScaling);  // nothing to kick, no swell
    engine::Rigidbody* ball = AddBody("Ball", {2, 0, 0}, false, false);
    ball->SetVelocity({-3, 0, 0});
    bumper->OnCollisionEnter(ContactWith(ball->gameObject(), {}));
    EXPECT_TRUE(bumper->isScaling);
    Step();
    // The ball came in at -3 and leaves at exactly 5, so the kick replaces the old speed; adding
    // to it would give 2. The direction is from the bumper at the origin to the ball at x = 2.
    EXPECT_NEAR(ball->velocity().x, 5, 1e-3f);
    bumper->OnCollisionEnter(ContactWith(ball->gameObject(), {}));  // swelling: ignored
    Step();
    EXPECT_NEAR(ball->velocity().x, 5, 1e-3f);
    Run(0.2f);
    EXPECT_GT(bumper->transform().localScale().x, 1.2f);
    // By now 0.5 s have passed, enough for the swell and the way back. The scale has to return to
    // 1 so that repeated hits do not make the bumper grow.
    Run(0.3f);
    EXPECT_FALSE(bumper->isScaling);
    EXPECT_NEAR(bumper->transform().localScale().x, 1, 1e-3f);
}

TEST_F(MotionTest, CockroachTurnsAtItsDistanceEitherSideAndFlipsItsSprite) {
    auto* roach = AddGimmick<CockroachMovement>("Roach");
    roach->speed = 5;
    roach->distance = 5;
    Frame();
    float maxX = 0, minX = 0;
    // Reaching +5 and then -5 takes 5 + 10 = 15 units. At 5 units per second, 200 frames of 0.02 s
    // cover 20, so both turns are seen.
    for (int i = 0; i < 200; ++i) {
        Frame();
        maxX = std::max(maxX, roach->transform().position().x);
        minX = std::min(minX, roach->transform().position().x);
    }
    EXPECT_NEAR(maxX, 5, 0.15f);
    EXPECT_NEAR(minX, -5, 0.15f);
    // The roach moves 0.1 per frame and turns only after reaching its distance. It may overshoot
    // by a frame, but must not turn early.
    EXPECT_GE(maxX, 5);
    EXPECT_LE(minX, -5);
}

TEST_F(MotionTest, TigerLeapsAtItsTargetOnlyOnceItsCageIsLiftedPastTheThreshold) {
    engine::Rigidbody* body = AddBody("Tiger", {-2, 0, 0}, false, false);
    auto* tiger = body->gameObject().AddComponent<Tiger>();
    engine::GameObject& target = AddBox("Target", {2, 0, 0}, {0.1f, 0.1f, 0.1f});
    engine::GameObject& stand = AddBox("Stand", {0, 0, 0}, {0.1f, 0.1f, 0.1f});
    engine::GameObject& cage = scene.CreateGameObject("Cage", &stand.transform());
    tiger->rb = body;
    tiger->_target = &target.transform();
    tiger->_cage = &cage.transform();
    tiger->cageOpenThreshold = 1;
    cage.transform().SetLocalPosition({0, 1, 0});  // at the threshold: still shut
    // Several steps are run so that even a small pull would add up. The speed must be exactly 0
    // because a height equal to the threshold does not count as open.
    Step(5);
    EXPECT_EQ(body->velocity().x, 0);
    cage.transform().SetLocalPosition({0, 1.2f, 0});
    Step();
    // Pulled by target − position: (2 − (−2)) N on 1 kg for one 0.02 s step.
    EXPECT_NEAR(body->velocity().x, 4 * kStep, 1e-3f);
}

TEST_F(MotionTest, NeedleGoesUpAndDownBetweenItsHeights) {
    auto* needle = AddGimmick<Needle>("Needle", {0, 1, 0});
    needle->speed = 4;
    // Bottom starts above the needle's path so that the first sample replaces it. Starting at 0
    // would hide the real minimum of 1.
    float top = 0, bottom = 10;
    for (int i = 0; i < 200; ++i) {
        Frame();
        top = std::max(top, needle->transform().position().y);
        bottom = std::min(bottom, needle->transform().position().y);
    }
    EXPECT_NEAR(top, 5, 0.1f);
    EXPECT_NEAR(bottom, 1, 0.1f);
}

TEST_F(MotionTest, PipeTeleportsOnlyThePlayerAndPinsStickAfterTheirFirstContact) {
    auto* pipe = AddGimmick<Dokan_tele>("Pipe");
    engine::GameObject& dst = AddBox("Dst", {4, 4, 0}, {1, 1, 1});
    pipe->dst = &dst;
    engine::Rigidbody* stone = AddBody("Stone", {1, 0, 0}, false, false);
    pipe->OnTriggerEnter(*stone->GetComponent<engine::Collider>());
    // The untagged stone stays where it is. The same collider is sent in again after tagging, so
    // the tag is the only difference between the two calls.
    EXPECT_EQ(stone->transform().position().x, 1);
    stone->gameObject().tag = "Player";
    pipe->OnTriggerEnter(*stone->GetComponent<engine::Collider>());
    EXPECT_EQ(stone->transform().position().x, 4);

    engine::Rigidbody* pin = AddBody("Pin", {-2, 0, 0}, false, false);
    auto* bolling = pin->gameObject().AddComponent<Bolling>();
    // The mass changes when a contact ends, not when it begins. At 1e13 ordinary hits can no
    // longer move the pin noticeably.
    bolling->OnCollisionExit(ContactWith(dst, {}));
    EXPECT_FLOAT_EQ(pin->mass, 1e13f);
}

}  // namespace
