/*
 * Exercises blasts and the gimmicks around them: radial pushes on bodies, ragdoll breaking, a
 * button that freezes time, a barrel that swaps meshes, dropped copies, and timed collider and
 * reset behaviour. Tests place objects in a gravity-free level, run a frame or start the level so
 * the components initialize, then mostly call the contact handlers directly with hand-made
 * records. Velocities are read after a further physics step, and delays are bracketed by running
 * whole 50 Hz frames to just before and just after the expected moment. Breaks are seen two ways:
 * the level's breakCount counts break calls, while a ragdoll's BrokenCount counts its broken
 * parts.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/GimmickRig.h"
#include "gimmicks/explosives/BombExplosion.h"
#include "gimmicks/explosives/Explosion.h"
#include "gimmicks/explosives/ExplosiveProps.h"
#include "gimmicks/explosives/LevelEventButton.h"
#include "gimmicks/explosives/OilBarrel.h"
#include "gimmicks/explosives/SetExplotion.h"

using engine::Vector3;

namespace {

class ExplosiveTest : public gimmick_rig::GimmickRig {
protected:
    // Gravity is cleared after the base set-up so that nothing there can override it. The velocity
    // checks rely on this: with gravity on, bodies would gain speed that no blast gave them.
    void SetUp() override {
        GimmickRig::SetUp();
        engine::Physics::gravity = {};
    }
    // Fills in only the other object and the relative velocity; collider, impulse and contact
    // points keep their defaults. A handler tested through this record must get by on those two.
    engine::Collision HitBy(engine::GameObject& other, Vector3 relativeVelocity) {
        engine::Collision c;
        c.gameObject = &other;
        c.transform = &other.transform();
        c.relativeVelocity = relativeVelocity;
        return c;
    }
};

// The crate is 2 units from the blast and the far body 9, so the default reach has to lie between
// them.
TEST_F(ExplosiveTest, ExplosionPushesAwayAndBreaksPartsAlreadyBrokenOrNot) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {1, 0, 0});
    engine::Rigidbody* crate = AddBody("Crate", {-2, 0, 0}, false, false);
    engine::Rigidbody* far = AddBody("Far", {-9, 0, 0}, false, false);
    Step();
    GimmickUtil::BreakJoint(*doll->joints[0], false);  // the hips, broken once already
    auto* explosion = AddGimmick<Explosion>("Explosion");
    explosion->Explode();
    // One call for the hips above, then three from the blast, which breaks the hips again. The
    // total is 4 for three parts because calls are counted, not newly broken joints.
    EXPECT_EQ(level->breakCount, 1 + 3);
    Step();
    EXPECT_LT(crate->velocity().x, -1);
    EXPECT_EQ(far->velocity().x, 0);
    for (auto& joint : doll->joints) EXPECT_FALSE(joint->joint);
}

// The pebbles form a grid of ten columns and six rows, x from 0 to 5.4 and y from 0.3 to 3.3. The
// blast sits below its middle, and the farthest pebble is only about 5.1 units away, so the ten
// left unmoved are left out by the collider limit and not by distance.
TEST_F(ExplosiveTest, ExplosionReachesOnlyTheFirstFiftyColliders) {
    std::vector<engine::Rigidbody*> pebbles;
    for (int i = 0; i < 60; ++i) pebbles.push_back(AddBody("Pebble", {float(i % 10) * 0.6f, float(i / 10) * 0.6f + 0.3f, 0}, false, false));
    Step();
    Explosion::ExplodeAt({2.7f, -1, 0}, 20, 100);
    Step();
    int pushed = 0;
    for (engine::Rigidbody* pebble : pebbles) pushed += pebble->velocity().magnitude() > 0.01f;
    EXPECT_EQ(pushed, 50);
}

TEST_F(ExplosiveTest, BombExplodesAtItsThresholdAndBreaksEveryRagdoll) {
    ActiveRagdoll* first = AddRagdoll("First", {-5, 0, 0});
    ActiveRagdoll* second = AddRagdoll("Second", {5, 0, 0});
    engine::GameObject& wall = AddBox("Wall", {0, -3, 0}, {1, 1, 1});
    engine::Rigidbody* body = AddBody("Bomb", {0, 0, 0}, false, false);
    body->mass = 2.5f;
    auto* bomb = body->gameObject().AddComponent<BombExplosion>();
    // Lets the bomb start before any contact is reported to it.
    Frame();
    // 3.99 m/s × 2.5 kg is 9.975, just under the threshold of 10. Together with the next hit this
    // pins the comparison as inclusive.
    bomb->OnCollisionEnter(HitBy(wall, {0, 3.99f, 0}));
    EXPECT_FALSE(bomb->hasExploded);
    bomb->OnCollisionEnter(HitBy(wall, {0, 4, 0}));  // 4 m/s × 2.5 kg: exactly 10
    EXPECT_TRUE(bomb->hasExploded);
    EXPECT_EQ(first->BrokenCount(), 3);
    EXPECT_EQ(second->BrokenCount(), 3);
    // The bomb object still exists here because its destruction is deferred. The reference turns
    // empty once the next frame flushes the destroys.
    engine::Ref<engine::GameObject> bombObject(&body->gameObject());
    Frame();
    EXPECT_FALSE(bombObject);
}

TEST_F(ExplosiveTest, BombWithoutABodySaysSoAndNeverExplodes) {
    auto* bomb = AddGimmick<BombExplosion>("Bomb");
    engine::GameObject& wall = AddBox("Wall", {0, -3, 0}, {1, 1, 1});
    Frame();
    EXPECT_TRUE(ErrorMentions({"Bomb object must have a Rigidbody component."}));
    // The speed is far above what the bomb in the previous test needed, so only the missing body,
    // and with it the missing mass, can hold the explosion back.
    bomb->OnCollisionEnter(HitBy(wall, {0, 100, 0}));
    EXPECT_FALSE(bomb->hasExploded);
}

TEST_F(ExplosiveTest, SetExplotionKeepsEveryBodyItEverFoundAndSaysWhenThereIsNone) {
    auto* blast = AddGimmick<SetExplotion>("Blast");
    // The body added later at 0.5 is inside this radius of 1, and its later place at 20 is far
    // outside.
    blast->overRapRadius = 1;
    blast->explodePower = 2;
    Frame();
    blast->DoFunction();
    EXPECT_TRUE(ErrorMentions({"NoRigidbodyDetected"}));
    engine::Rigidbody* near = AddBody("Near", {0.5f, 0, 0}, false, false);
    near->isKinematic = true;
    blast->DoFunction();
    // The blast has to release a kinematic body, since such a body does not respond to forces.
    EXPECT_FALSE(near->isKinematic);
    Step();
    EXPECT_NEAR(near->velocity().x, 2, 1e-3f);
    near->SetPosition({20, 0, 0});
    blast->DoFunction();  // far away now, yet pushed again
    // The second pass must not list the same body twice. A duplicate would push it more than once,
    // and the speed would not go from 2 to exactly 2 + 2 = 4.
    ASSERT_EQ(blast->_rigidbodies.size(), 1u);
    Step();
    EXPECT_NEAR(near->velocity().x, 4, 1e-3f);
}

// Frames run while the time scale is 0 skip physics but still advance real time, so the wait has
// to be measured in unscaled time or it would never end.
TEST_F(ExplosiveTest, ButtonFreezesTheGameHalfASecondOfRealTimeThenExplodes) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {1, 0, 0});
    engine::GameObject& button = scene.CreateGameObject("Button", &level->transform());
    // Top and trigger both stay at the button's origin, so their colliders overlap from the first
    // physics step without anything having to move.
    engine::GameObject& top = scene.CreateGameObject("ButtonTop", &button.transform());
    top.AddComponent<engine::BoxCollider>();
    top.AddComponent<engine::Rigidbody>();
    engine::GameObject& trigger = scene.CreateGameObject("ButtonTrigger", &button.transform());
    trigger.AddComponent<engine::BoxCollider>()->isTrigger = true;
    trigger.AddComponent<engine::Rigidbody>()->isKinematic = true;
    auto* explosion = AddGimmick<Explosion>("Explosion");
    auto* event = AddGimmick<LevelEventButton>("Event");
    event->button = &button;
    event->explosion = &explosion->gameObject();
    StartLevel();
    Step();  // top and trigger overlap: the press
    EXPECT_EQ(engine::Time::timeScale, 0);
    EXPECT_EQ(top.GetComponent<engine::Rigidbody>()->constraints, engine::Rigidbody::FreezeAll);
    // 0.46 s is 23 frames, still short of the half second. The 5 frames of the next run bring the
    // total to 0.56 s and past it.
    Run(0.46f);
    EXPECT_EQ(doll->BrokenCount(), 0);
    Run(0.1f);
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_EQ(doll->BrokenCount(), 3);
}

TEST_F(ExplosiveTest, ButtonWithoutItsChildrenLogsAndTheLevelRuns) {
    auto* explosion = AddGimmick<Explosion>("Explosion");
    auto* event = AddGimmick<LevelEventButton>("Event");
    event->button = &scene.CreateGameObject("Button", &level->transform());
    event->explosion = &explosion->gameObject();
    StartLevel();
    Run(0.1f);
    // Each missing child needs its own message, because all the listed parts must occur in one and
    // the same error.
    EXPECT_TRUE(ErrorMentions({"Level", "Event", "ButtonTop"}));
    EXPECT_TRUE(ErrorMentions({"Level", "Event", "ButtonTrigger"}));
}

TEST_F(ExplosiveTest, OilBarrelBurstsOnceAndOnlyFromFire) {
    engine::Rigidbody* body = AddBody("Barrel", {0, 0, 0}, false, false);
    engine::GameObject& whole = scene.CreateGameObject("Whole", &body->transform());
    engine::GameObject& burst = scene.CreateGameObject("Burst", &body->transform());
    auto* barrel = body->gameObject().AddComponent<OilBarrel>();
    barrel->_meshObject = &whole;
    barrel->_brokenMeshObject = &burst;
    engine::GameObject& stone = AddBox("Stone", {0, -3, 0}, {1, 1, 1});
    Frame();
    // The burst mesh starts out active, so the first frame must have hidden it.
    EXPECT_FALSE(burst.activeSelf());
    // An ordinary object does not set the barrel off, even at 5 m/s.
    barrel->OnCollisionEnter(HitBy(stone, {0, 5, 0}));
    EXPECT_FALSE(barrel->_isExploded);
    barrel->Explode();
    EXPECT_TRUE(burst.activeSelf());
    EXPECT_FALSE(whole.activeSelf());
}

TEST_F(ExplosiveTest, ObjectsSetterDropsAllButTheFirstAndLastCopies) {
    // The expected number is the amount less two: 2 copies drop none, 5 drop 3.
    struct Case { int amount, dropped; } cases[] = {{2, 0}, {5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        engine::GameObject& origin = AddBox("Rock", {0, 10, 0}, {0.3f, 0.3f, 0.3f});
        origin.AddComponent<engine::MeshRenderer>();
        engine::GameObject& point = scene.CreateGameObject("Drop", &level->transform());
        point.transform().SetPosition({1, 3, 0});
        engine::GameObject& parent = scene.CreateGameObject("Drops", &level->transform());
        engine::GameObject& owner = scene.CreateGameObject("Setter", &level->transform());
        // Awake is held back until the fields are set, because the setter builds its list there.
        // The size check right after ResumeAwake depends on it, and the list holds one entry more
        // than the amount.
        scene.SuspendAwake();
        auto* setter = owner.AddComponent<ObjectsSetter>();
        setter->objectsAmount = c.amount;
        setter->origin = origin.GetComponent<engine::MeshRenderer>();
        setter->objectsParentTransform = &parent.transform();
        setter->setPositionsList = {&point};
        setter->setInterval = 0.2f;
        scene.ResumeAwake();
        ASSERT_EQ(setter->_objectsList.size(), size_t(c.amount + 1));
        // Two seconds leave ample room for the drops: even six intervals of 0.2 s take only 1.2 s.
        Run(2);
        int active = 0;
        for (engine::Transform* child : parent.transform().children()) active += child->gameObject().activeSelf();
        EXPECT_EQ(active, c.dropped);
    }
}

}  // namespace

namespace {

// The core stands at -1 and the doll at 1 with the gimmick between them, so being blown apart
// means negative x for one and positive x for the other. The doll is a plain body here, and no
// ragdoll break may be counted.
TEST_F(ExplosiveTest, DemonCoreBlowsItsTwoBodiesApartOnlyForItsBottom) {
    engine::Rigidbody* core = AddBody("Core", {-1, 0, 0}, false, false);
    engine::Rigidbody* doll = AddBody("Doll", {1, 0, 0}, false, false);
    engine::GameObject& bottom = AddBox("Bottom", {5, 0, 0}, {0.2f, 0.2f, 0.2f});
    engine::GameObject& other = AddBox("Other", {6, 0, 0}, {0.2f, 0.2f, 0.2f});
    auto* demon = AddGimmick<DemonCore>("DemonCore");
    demon->demonCoreBottom = &bottom;
    demon->_rigidbody_core = core;
    demon->_rigidbody_doll = doll;
    demon->power = 50;
    Frame();
    demon->OnTriggerEnter(*other.GetComponent<engine::Collider>());
    Step();
    EXPECT_EQ(core->velocity().x, 0);
    demon->OnTriggerEnter(*bottom.GetComponent<engine::Collider>());
    Step();
    EXPECT_LT(core->velocity().x, 0);
    EXPECT_GT(doll->velocity().x, 0);
    EXPECT_EQ(level->breakCount, 0);
}

TEST_F(ExplosiveTest, SetBreaksControllerSwitchesItsCollidersOffATenthOfASecondAfterAContact) {
    engine::GameObject& crate = AddBox("Crate", {0, 0, 0}, {1, 1, 1});
    engine::GameObject& lid = scene.CreateGameObject("Lid", &crate.transform());
    lid.AddComponent<engine::BoxCollider>();
    scene.SuspendAwake();
    auto* controller = crate.AddComponent<SetBreaksController>();
    scene.ResumeAwake();
    // The crate's own collider and the one on its child, so the search covers the whole hierarchy.
    ASSERT_EQ(controller->_colliders.size(), 2u);
    engine::GameObject& stone = AddBox("Stone", {0, -3, 0}, {1, 1, 1});
    // Zero relative velocity: the contact alone starts the delay, with no minimum speed.
    controller->OnCollisionEnter(HitBy(stone, {}));
    // 3 frames, then 4 more: 0.06 s and 0.14 s lie on either side of the tenth of a second.
    Run(0.06f);
    EXPECT_TRUE(crate.GetComponent<engine::Collider>()->enabled());
    Run(0.08f);
    EXPECT_FALSE(crate.GetComponent<engine::Collider>()->enabled());
    EXPECT_FALSE(lid.GetComponent<engine::Collider>()->enabled());
}

TEST_F(ExplosiveTest, ContactBlastPutsTheExplosiveBackAfterItsDelay) {
    engine::Rigidbody* body = AddBody("Mine", {0, 0, 0}, false, false);
    auto* blast = body->gameObject().AddComponent<SetExplotion>();
    blast->useTriggerEvent = true;
    blast->isReset = true;
    blast->resetDelayDuration = 0.3f;
    engine::GameObject& flag = AddBox("Flag", {4, 0, 0}, {0.2f, 0.2f, 0.2f});
    blast->unSetTarget = {&flag};
    // The starting place must be recorded before the body is moved to x = 2, since the reset is
    // expected to bring it back to 0.
    Frame();
    body->SetPosition({2, 0, 0});
    blast->OnCollisionEnter(HitBy(flag, {}));
    // The flag is off at 0.1 s and on again at 0.4 s, which brackets the 0.3 s delay.
    Run(0.1f);
    EXPECT_FALSE(flag.activeSelf());
    Run(0.3f);
    EXPECT_TRUE(flag.activeSelf());
    EXPECT_NEAR(body->transform().position().x, 0, 1e-4f);
}

}  // namespace
