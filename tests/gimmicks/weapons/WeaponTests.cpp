/*
 * Runs each weapon gimmick in a small physics scene and checks its effect on bodies, pools and
 * flags after a set stretch of simulated time. Gravity is off, so a velocity comes from the weapon
 * under test and can be compared with plain arithmetic. The tests build their objects in code and
 * wire the gimmicks' fields by hand, as a level would, before stepping. Several checks depend on
 * timing: they look just before and just after a delay should end, so changing a weapon's delay
 * means changing the Run lengths too.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PlayerHand.h"
#include "game/player/PlayerHandTarget.h"
#include "gimmicks/GimmickRig.h"
#include "gimmicks/weapons/Cannon.h"
#include "gimmicks/weapons/MinigunShooter.h"
#include "gimmicks/weapons/ObjectPool.h"
#include "gimmicks/weapons/Projectiles.h"
#include "gimmicks/weapons/TurretGun.h"

using engine::Vector3;

namespace {

class WeaponTest : public gimmick_rig::GimmickRig {
protected:
    void SetUp() override {
        GimmickRig::SetUp();
        // Gravity has to go after the base SetUp. With it, the bodies waiting in the cannon and on
        // the pad would fall, and the exact velocities below would be off.
        engine::Physics::gravity = {};
    }
    /// A cannon whose barrel (a trigger 1 unit wide) sits at the origin, firing straight up.
    Cannon* AddCannon() {
        engine::GameObject& body = AddBox("CannonBody", {0, -2, 0}, {1, 1, 1});
        engine::GameObject& barrel = scene.CreateGameObject("Barrel", &body.transform());
        barrel.transform().SetPosition({0, 0, 0});
        // As a trigger the barrel notices a body inside it without pushing it out.
        barrel.AddComponent<engine::BoxCollider>()->isTrigger = true;
        auto* cannon = barrel.AddComponent<Cannon>();
        cannon->_firePower = 5;
        return cannon;
    }
};

TEST_F(WeaponTest, CannonFiresTheFirstBodyOnlyAndIsReadyAgainAfterItsShot) {
    Cannon* cannon = AddCannon();
    ASSERT_TRUE(cannon->_parentCol);
    engine::Rigidbody* first = AddBody("First", {0, 0, 0}, false, false);
    // Puts the second body half a second behind the first, so its wait ends while the cannon is
    // still busy with the first shot.
    Run(0.5f);
    engine::Rigidbody* second = AddBody("Second", {0.2f, 0, 0}, false, false);
    // The first body has now been in the barrel for 1.54 s and the second for 1.04 s, so only the
    // first one's wait is over.
    Run(1.04f);
    EXPECT_NEAR(first->velocity().y, 5, 1e-3f);
    EXPECT_TRUE(cannon->_isFired);
    EXPECT_FALSE(cannon->_parentCol->enabled());
    Run(0.5f);
    EXPECT_EQ(second->velocity().y, 0);  // its wait ended during the shot
    // By now 3.14 s have passed since the first body entered. The shot is over, so the fired flag
    // is down and the collider that was off during the shot is on again.
    Run(1.1f);
    EXPECT_FALSE(cannon->_isFired);
    EXPECT_TRUE(cannon->_parentCol->enabled());
}

TEST_F(WeaponTest, PoolReusesReleasedCopiesFirstAndGrowsWhenAllAreOut) {
    auto* pool = AddGimmick<ObjectPool>("Pool");
    engine::GameObject& prefab = scene.CreateGameObject("Shot", &level->transform());
    // The prefab itself stays inactive as a pattern, while the copies made from it come out
    // active.
    prefab.SetActive(false);
    engine::GameObject* a = pool->GetGameObject(&prefab, {1, 0, 0}, engine::Quaternion::identity);
    engine::GameObject* b = pool->GetGameObject(&prefab, {2, 0, 0}, engine::Quaternion::identity);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeInHierarchy());
    pool->ReleaseGameObject(a);
    EXPECT_EQ(pool->GetGameObject(&prefab, {3, 0, 0}, engine::Quaternion::identity), a);
    EXPECT_NEAR(a->transform().position().x, 3, 1e-5f);
    // The list keeps copies that are handed out as well as free ones: a was reused for the third
    // request, so there are two entries and not three.
    EXPECT_EQ(pool->pooledGameObjects.begin()->second.size(), 2u);
    // A null prefab gives null and a logged error, not a crash.
    EXPECT_EQ(pool->GetGameObject(nullptr, {}, engine::Quaternion::identity), nullptr);
    EXPECT_TRUE(ErrorMentions({"ObjectPool"}));
}

TEST_F(WeaponTest, TurretLocksOntoTheFirstRagdollPartAndKeepsFiring) {
    engine::GameObject& turretObject = scene.CreateGameObject("Turret", &level->transform());
    turretObject.transform().SetPosition({5, 0, 0});
    auto* turret = turretObject.AddComponent<TurretGun>();
    // The beam is 4 units high and centred on the origin, so it covers y from -2 to 2. Both the
    // crate at y = 1 and the doll at y = -1.5 are within its reach.
    engine::GameObject& laser = AddBox("Laser", {0, 0, 0}, {0.2f, 4, 1});
    laser.GetComponent<engine::BoxCollider>()->isTrigger = true;
    // Kinematic, so bodies touching the beam can't move it.
    laser.AddComponent<engine::Rigidbody>()->isKinematic = true;
    turret->RazerRb = laser.GetComponent<engine::Rigidbody>();
    engine::GameObject& gun = scene.CreateGameObject("Gun", &turretObject.transform());
    turret->_gun = &gun.transform();
    engine::GameObject& firePoint = scene.CreateGameObject("FirePoint", &gun.transform());
    turret->_firePoint = &firePoint.transform();
    engine::GameObject& bullet = scene.CreateGameObject("Bullet", &level->transform());
    bullet.AddComponent<engine::SphereCollider>()->radius = 0.05f;
    bullet.AddComponent<engine::Rigidbody>();
    // The prefab sits under the level with the name the copies are later counted by. Being
    // inactive, it is left out of that count.
    bullet.SetActive(false);
    turret->_bulletPrefab = &bullet;
    auto* event = AddGimmick<LevelEventTurretGun>("TurretEvent");
    event->_turretGun = turret;
    StartLevel();

    AddBody("Crate", {0, 1, 0}, false, false);  // no joint: ignored
    Run(0.1f);
    EXPECT_FALSE(event->_isShooting);
    ActiveRagdoll* doll = AddRagdoll("Doll", {0, -1.5f, 0});
    Run(0.1f);
    EXPECT_TRUE(event->_isShooting);
    EXPECT_EQ(turret->Target.get(), &doll->joints[0]->transform());
    Run(1.0f);
    int bullets = 0;
    for (engine::Transform* child : level->transform().children()) bullets += child->gameObject().name == "Bullet" && child->gameObject().activeSelf();
    EXPECT_GE(bullets, 3);
    Vector3 aim = (doll->joints[0]->transform().position() - gun.transform().position()).normalized();
    // A dot product above 0.99 between two unit vectors means the gun points within about 8
    // degrees of the joint.
    EXPECT_GT(Vector3::Dot(gun.transform().forward(), aim), 0.99f);
}

TEST_F(WeaponTest, MinigunStopsTwoToThreeSecondsAfterItsRagdollDies) {
    ActiveRagdoll* doll = AddRagdoll("Doll", {0, 0, 5});
    auto* pool = AddGimmick<ObjectPool>("Pool");
    // The pattern for the rounds is parked far behind the gun, away from the line between gun and
    // doll, and is switched off below.
    engine::GameObject& bullet = AddBox("Round", {0, 0, -30}, {0.1f, 0.1f, 0.1f});
    bullet.AddComponent<engine::Rigidbody>();
    bullet.SetActive(false);
    auto* gun = AddGimmick<MinigunShooter>("Minigun", {0, 0, -3});
    // Gun and doll are both on the z axis, 8 units apart.
    gun->ragdoll = doll;
    gun->startPos = &gun->transform();
    gun->bullet = &bullet.transform();
    gun->minigun = &gun->transform();
    gun->objectPool = pool;
    Run(1.9f);
    EXPECT_EQ(pool->pooledGameObjects.begin()->second.size(), 4u);
    Run(1.0f);
    EXPECT_EQ(pool->pooledGameObjects.begin()->second.size(), 5u);  // released copies come back
    doll->killed = true;
    // Two seconds after the kill the gun must still be running; 1.2 s later, 3.2 s after it, the
    // flag must be up. The checks bracket the delay and don't depend on its exact length.
    Run(2.0f);
    EXPECT_FALSE(gun->isFlag);
    Run(1.2f);
    EXPECT_TRUE(gun->isFlag);
}

TEST_F(WeaponTest, RocketBurnsExactlyWhileThePlayerHolds) {
    engine::Rigidbody* body = AddBody("Rocket", {0, 0, 0}, false, false);
    auto* rocket = body->gameObject().AddComponent<Rocket>();
    auto* watch = AddGimmick<LevelEventRocket>("RocketEvent");
    // The event reads the hand's target while the scene runs, so the test grabs and lets go just
    // by setting that pointer.
    watch->playerHand = hand;
    watch->rocket = rocket;
    // The held body is 3 units from the rocket. Only the fact that the hand holds something
    // matters; the rocket itself is never held.
    auto* held = AddBody("Held", {3, 0, 0})->GetComponent<PlayerHandTarget>();
    Run(0.1f);
    EXPECT_FALSE(rocket->_isFiring);
    hand->target = held;
    Run(0.5f);
    EXPECT_TRUE(rocket->_isFiring);
    // The expected speed is 100 N / 1 kg * 0.5 s = 50. The tolerance of 5 allows for 0.05 s of
    // thrust more or less, as ignition may come a few steps late.
    EXPECT_NEAR(body->velocity().z, 100 * 0.5f, 5);  // 100 N forward on 1 kg
    hand->target = nullptr;
    Run(0.1f);
    EXPECT_FALSE(rocket->_isFiring);
}

TEST_F(WeaponTest, LaunchPadPutsTheBodyOnItAndLaunchesIt) {
    engine::GameObject& pad = AddBox("Pad", {0, 0, 0}, {1, 1, 1});
    pad.GetComponent<engine::BoxCollider>()->isTrigger = true;
    pad.AddComponent<BallLauncher>()->launchPower = {0, 3, 0};
    // The ball starts off centre but inside the pad's trigger, so the check on x shows that it was
    // moved to the middle and not just thrown.
    engine::Rigidbody* ball = AddBody("Ball", {0.3f, 0.2f, 0}, false, false);
    Step();
    EXPECT_NEAR(ball->velocity().y, 3, 1e-3f);
    // The launch has no sideways part, so an x near 0 after one step can only come from the
    // placing.
    EXPECT_NEAR(ball->position().x, 0, 0.01f);
}

TEST_F(WeaponTest, MissileFliesNoseFirstAtItsTarget) {
    engine::GameObject& target = scene.CreateGameObject("Target", &level->transform());
    target.transform().SetPosition({10, 0, 0});
    auto* missile = AddGimmick<MissileController>("Missile");
    missile->target = &target.transform();
    missile->moveSpeed = 5;
    Run(1);
    EXPECT_NEAR(missile->transform().position().x, 5, 0.01f);
    // The missile's nose is its local up axis, so flying along +x means that up has turned to (1,
    // 0, 0).
    EXPECT_NEAR(missile->transform().up().x, 1, 1e-3f);
}

}  // namespace
