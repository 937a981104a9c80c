/*
 * Puts the level event gimmicks through short scripted scenes on GimmickRig. A typical test builds
 * a ragdoll and helper objects, wires them to the event, calls StartLevel, advances time and reads
 * back velocities, positions, names or logged errors. Frame, Run and Step move the rig on, while
 * Time::BeginFrame followed by ManualUpdate drives a single event by hand. The fixture removes
 * gravity, so a speed that a body gains comes from the event and a speed that stays equal means no
 * force acted.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vcam/TargetGroup.h"
#include "gimmicks/GimmickRig.h"
#include "gimmicks/levelevents/LevelEventCarRoad.h"
#include "gimmicks/levelevents/LevelEventFan.h"
#include "gimmicks/levelevents/LevelEventShoppingCart.h"
#include "gimmicks/levelevents/LevelEventSlope.h"
#include "gimmicks/levelevents/LevelEventTornado.h"

using engine::Vector3;

namespace {

class LevelEventTest : public gimmick_rig::GimmickRig {
protected:
    void SetUp() override {
        GimmickRig::SetUp();
        // Set after the base SetUp so that zero is the value a test starts with. A test that needs
        // weight sets gravity itself after this.
        engine::Physics::gravity = {};
    }
    /// Counts the children of `parent` named `name`.
    static int ChildrenNamed(engine::Transform& parent, const std::string& name) {
        int count = 0;
        // The comparison yields 0 or 1, so each matching child adds one to the count.
        for (engine::Transform* child : parent.children()) count += child->gameObject().name == name;
        return count;
    }
};

TEST_F(LevelEventTest, FanLiftGrowsAsPartsSinkAndStaysFiniteAtAndBelowTheFan) {
    struct Case { float height; float hips; float limb; };
    // The expected values fit 1200 / height for the hips and 500 / height for a limb: 1200 / 2 =
    // 600 and 1200 / 0.5 = 2400. At 0 and at -0.1 they stay at the values for a height of 0.1,
    // 12000 and 5000, so the lift neither divides by zero nor turns downwards.
    for (Case c : {Case{2, 600, 250}, Case{-0.1f, 12000, 5000}, Case{0, 12000, 5000}, Case{0.5f, 2400, 1000}}) {
        EXPECT_FLOAT_EQ(LevelEventFan::Lift(c.height, true), c.hips) << c.height;
        EXPECT_FLOAT_EQ(LevelEventFan::Lift(c.height, false), c.limb) << c.height;
    }
}

TEST_F(LevelEventTest, FanLiftsHipsAndHeadButNotTheArmAndStopsForADeadRagdoll) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {0, 2, 0});
    // With the joints gone the parts move on their own. Otherwise the lifted hips would drag the
    // arm along and the check that it gets no lift would mean nothing.
    for (auto& part : doll->joints) engine::Object::Destroy(part->joint.get());
    // Destroy only marks the joints, so they are flushed here to be gone before the first physics
    // step.
    scene.FlushDestroys();
    auto* fan = AddGimmick<LevelEventFan>("Fan");
    StartLevel();
    Frame();
    EXPECT_GT(doll->joints[0]->rigidbody->velocity().y, 0);  // hips
    EXPECT_GT(doll->joints[1]->rigidbody->velocity().y, 0);  // head
    EXPECT_NEAR(doll->joints[2]->rigidbody->velocity().y, 0, 1e-5f);
    doll->killed = true;
    // Read after the kill and before the next FixedUpdate. Without gravity, an equal speed one
    // step later shows that the fan added nothing.
    const float hipsSpeed = doll->joints[0]->rigidbody->velocity().y;
    fan->FixedUpdate();
    Step();
    EXPECT_NEAR(doll->joints[0]->rigidbody->velocity().y, hipsSpeed, 1e-3f);
}

TEST_F(LevelEventTest, TornadoAboveItsTopGivesOneStepOfForceThenBreakableContacts) {
    // A height of 16 puts the doll over the funnel's top, so the pull is expected to end within
    // the first frame.
    ActiveRagdoll* doll = AddRagdoll("Doll", {0, 16, 0});
    engine::GameObject& anchor = scene.CreateGameObject("Anchor", &level->transform());
    // A kinematic anchor is not moved by forces, so the joint on it stays intact for this test.
    anchor.AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* tornado = AddGimmick<LevelEventTornado>("Tornado");
    tornado->joint = anchor.AddComponent<engine::ConfigurableJoint>();
    levelCamera->cameraTarget = levelCamera->GetComponentInChildren<engine::TargetGroup>();
    StartLevel();
    Frame();
    EXPECT_TRUE(doll->breakCollision);
    EXPECT_FALSE(tornado->coStartLevel);
    EXPECT_FALSE(tornado->jointBreaked);  // the joint still holds: the camera stays
    const float pulled = doll->joints[0]->rigidbody->velocity().x;
    EXPECT_GT(pulled, 0);  // towards x = 3
    Frame();
    // A second frame of pull would raise this speed. It has to match the first reading because the
    // event has already ended.
    EXPECT_NEAR(doll->joints[0]->rigidbody->velocity().x, pulled, 1e-3f);
}

TEST_F(LevelEventTest, TornadoTurnsTheCameraToTheHipsOnceItsJointIsGone) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {0, 1, 0});
    engine::GameObject& anchor = scene.CreateGameObject("Anchor", &level->transform());
    auto* tornado = AddGimmick<LevelEventTornado>("Tornado");
    tornado->joint = anchor.AddComponent<engine::ConfigurableJoint>();
    auto* group = levelCamera->GetComponentInChildren<engine::TargetGroup>();
    levelCamera->cameraTarget = group;
    StartLevel();
    // The group starts with a member that is not the doll. The later size of 1 shows that the
    // tornado replaces what the camera followed instead of adding to it.
    group->AddMember(&anchor.transform(), 1, 1);
    Frame();
    EXPECT_FALSE(tornado->jointBreaked);
    engine::Object::Destroy(tornado->joint.get());
    // Two frames are run because the destroyed joint does not vanish at the call, and the tornado
    // has to see it missing in an update of its own.
    Frame();
    Frame();
    EXPECT_TRUE(tornado->jointBreaked);
    ASSERT_EQ(group->members.size(), 1u);
    EXPECT_EQ(group->members[0].target.get(), &doll->hips->transform());
    EXPECT_GT(doll->joints[0]->rigidbody->velocity().y, 0);
}

TEST_F(LevelEventTest, TornadoKeepsItsFunnelTopInThePictureBesideTheHips) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {0, 1, 0});
    engine::GameObject& anchor = scene.CreateGameObject("Anchor", &level->transform());
    engine::GameObject& top = scene.CreateGameObject("FunnelTop", &level->transform());
    auto* tornado = AddGimmick<LevelEventTornado>("Tornado");
    tornado->joint = anchor.AddComponent<engine::ConfigurableJoint>();
    tornado->keepInView = &top.transform();
    tornado->followRadius = 2.5f;
    auto* group = levelCamera->GetComponentInChildren<engine::TargetGroup>();
    levelCamera->cameraTarget = group;
    StartLevel();
    engine::Object::Destroy(tornado->joint.get());
    Frame();
    Frame();
    // The order matters as well as the count: the hips come first, then the funnel top with
    // followRadius as its radius.
    ASSERT_EQ(group->members.size(), 2u);
    EXPECT_EQ(group->members[0].target.get(), &doll->hips->transform());
    EXPECT_EQ(group->members[1].target.get(), &top.transform());
    EXPECT_FLOAT_EQ(group->members[1].radius, 2.5f);
}

TEST_F(LevelEventTest, TornadoWithARiseSpeedHoldsHimAboveTheReleaseHeightThenDropsHimNearItsAxis) {
    // This test needs weight again, since holding the doll and letting it drop are only meaningful
    // against gravity.
    engine::Physics::gravity = {0, -9.81f, 0};
    ActiveRagdoll* doll = AddRagdoll("Doll", {2, 1, 0});
    auto* tornado = AddGimmick<LevelEventTornado>("Tornado");
    tornado->riseSpeed = 6;
    tornado->releaseHeight = 4;
    tornado->holdTime = 0.5f;
    tornado->pullDamping = 6;
    StartLevel();
    doll->hips->rigidbody->SetVelocity({0, 15, 0});  // flung up by the finger
    float highest = 0;
    int frames = 0;
    // The frame limit turns a tornado that never lets go into a failed assertion instead of an
    // endless loop: 600 frames of 0.02 s are 12 s.
    while (tornado->coStartLevel && frames < 600) {
        Frame();
        ++frames;
        // The peak is tracked in every frame because the doll may rise and sink again before the
        // release, which the final position would not show.
        highest = std::max(highest, doll->hips->transform().position().y);
    }
    ASSERT_FALSE(tornado->coStartLevel) << "never let go";
    EXPECT_TRUE(doll->breakCollision);
    EXPECT_LT(highest, 9.0f);  // caught by the downdraft instead of flying on (15 m/s alone: 11 m higher)
    const engine::Vector3 at = doll->hips->transform().position();
    EXPECT_NEAR(at.y, 4.5f, 1.0f);  // held just above the release height...
    EXPECT_GT(float(frames) * kStep, 0.5f);  // ...for the hold time
    EXPECT_NEAR(at.x, 3, 0.5f);  // over the funnel's axis, so that he lands by it
    EXPECT_LT(std::abs(doll->hips->rigidbody->velocity().x), 1.0f);
}

TEST_F(LevelEventTest, SlopeSpeedIsSetAgainEveryFrame) {
    engine::Rigidbody* slope = AddBody("Slope", {}, false, false);
    auto* event = AddGimmick<LevelEventSlope>("SlopeEvent");
    event->slope = slope;
    event->speed = 30;
    // ManualUpdate sets the spin and Step lets the physics use it. Clearing the spin between two
    // such rounds shows that the speed is not just set once.
    event->ManualUpdate();
    Step();
    slope->SetAngularVelocity({});  // something hit it
    event->ManualUpdate();
    Step();
    EXPECT_NEAR(slope->angularVelocity().y, 30, 0.1f);  // one step of angular drag
}

TEST_F(LevelEventTest, CartIgnoresBreaksUntilTheHipsArePastTwelve) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    engine::GameObject& cart = scene.CreateGameObject("Cart", &level->transform());
    auto* event = AddGimmick<LevelEventShoppingCart>("CartEvent");
    event->shoppingCart = &cart;
    StartLevel();
    // The event marks the cart by renaming it, so the exact spelling of both names is what this
    // test pins down.
    EXPECT_EQ(cart.name, "ShppingCart_IgnoreBreak");
    event->ManualUpdate();
    EXPECT_EQ(cart.name, "ShppingCart_IgnoreBreak");
    // 12.5 is just past the limit of 12. The hips are placed directly, so no physics step is
    // needed before the event looks at them.
    doll->hips->transform().SetPosition({12.5f, 0, 0});
    event->ManualUpdate();
    EXPECT_EQ(cart.name, "ShoppingCart");
    EXPECT_FALSE(event->coStartLevel);
}

TEST_F(LevelEventTest, RoadSendsACarAtOnceThenEveryFiveSecondsAndSaysWhenItHasNone) {
    AddRagdoll("Doll", {});
    engine::GameObject& car = scene.CreateGameObject("Car", &level->transform());
    car.transform().SetPosition({-6, 0.5f, 0});
    // The prefab is inactive so that it does not act as a car itself. The copy has to be switched
    // on by the road, which is checked below.
    car.SetActive(false);
    auto* road = AddGimmick<LevelEventCarRoad>("Road");
    road->prefab = &car;
    // This road gets no prefab. It must log its name and the field at the start and still accept
    // updates afterwards.
    auto* empty = AddGimmick<LevelEventCarRoad>("EmptyRoad");
    StartLevel();
    EXPECT_TRUE(ErrorMentions({"EmptyRoad", "prefab"}));
    EXPECT_EQ(ChildrenNamed(road->transform(), "Car"), 1);
    engine::Transform* first = road->transform().GetChild(0);
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_NEAR(first->position().x, -6, 1e-4f);
    // BeginFrame moves the clock without running physics. The 240 frames stay below the five
    // second interval, so no second car may appear yet.
    for (int i = 0; i < 240; ++i) {  // 4.8 s
        engine::Time::BeginFrame(kStep);
        road->ManualUpdate();
        empty->ManualUpdate();
    }
    EXPECT_EQ(ChildrenNamed(road->transform(), "Car"), 1);
    // Another 15 frames bring the total to 255 × 0.02 = 5.1 s, just past the interval, so exactly
    // one more car is due.
    for (int i = 0; i < 15; ++i) {
        engine::Time::BeginFrame(kStep);
        road->ManualUpdate();
    }
    EXPECT_EQ(ChildrenNamed(road->transform(), "Car"), 2);
}

}  // namespace

#include "gimmicks/levelevents/LevelEvent_EndureStorm.h"

namespace {

TEST_F(LevelEventTest, StormGustIsTurnedPowerPlusItsRandomSharesAndStopsOnceTheTargetDies) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    // The parts are separated so that the speed of joints[2] comes from the gust on that part
    // alone, not from a pull by its neighbours.
    for (auto& part : doll->joints) engine::Object::Destroy(part->joint.get());
    scene.FlushDestroys();
    auto* storm = AddGimmick<LevelEvent_EndureStorm>("Storm");
    storm->PowerVec = {10, 0, 0};
    storm->PowerVecOffset = {4, 0, 0};
    // A quarter turn about z takes (10, 0, 0) to (0, 10, 0), which is why the checks read y. The
    // offset is scaled by the shares before the turn reaches it: 10 + 4 × 0.5 = 12.
    storm->PowerRot = {0, 0, 90};
    EXPECT_NEAR(storm->Gust({}, {}).y, 10, 1e-4f);           // x turned 90° about z
    EXPECT_NEAR(storm->Gust({}, {1, 1, 1}).y, 14, 1e-4f);    // the whole offset
    EXPECT_NEAR(storm->Gust({}, {0.5f, 0, 0}).y, 12, 1e-4f);
    storm->Target = doll;
    StartLevel();
    Frame();
    Frame();  // the gust of a frame's Update acts in the next physics step
    EXPECT_GT(doll->joints[2]->rigidbody->velocity().y, 0);
    storm->CallKilled();
    EXPECT_EQ(level->breakCount, 3);
    doll->killed = true;
    // Uses up the gust that the last frame's Update left waiting, so that the reference speed
    // already contains it. Without this step that gust would show up later and look like wind on a
    // dead target.
    Step();
    const float speed = doll->joints[2]->rigidbody->velocity().y;
    storm->Update();
    Step();
    EXPECT_NEAR(doll->joints[2]->rigidbody->velocity().y, speed, 1e-3f);
}

}  // namespace

#include "gimmicks/levelevents/LevelEventParachute.h"

namespace {

TEST_F(LevelEventTest, AirplaneFliesOnOnlyWhileTheRagdollIsNotStanding) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {});
    auto* event = AddGimmick<LevelEventParachute>("Parachute");
    engine::GameObject& plane = scene.CreateGameObject("Plane", &level->transform());
    engine::GameObject& cloud = scene.CreateGameObject("Cloud", &level->transform());
    event->airplane = &plane.transform();
    event->clouds.emplace_back(&cloud.transform());
    StartLevel();  // the first step runs at once, with this frame's delta
    for (int i = 0; i < 10; ++i) {
        engine::Time::BeginFrame(kStep);
        event->ManualUpdate();
    }
    const float flown = plane.transform().position().x;
    EXPECT_GT(flown, 0.39f);
    // The clouds travel against the plane, so the same ticks that carry it towards +x carry them
    // towards -x.
    EXPECT_LT(cloud.transform().position().x, -0.39f);
    doll->standUp = true;
    engine::Time::BeginFrame(kStep);
    event->ManualUpdate();
    // Exact equality is intended: while the doll stands, the plane may not move at all.
    EXPECT_EQ(plane.transform().position().x, flown);
}

}  // namespace
