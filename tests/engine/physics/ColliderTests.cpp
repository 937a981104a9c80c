/*
 * Checks how colliders filter contacts, trigger events and surface materials, by building small
 * scenes and stepping them. Most tests place bodies through the fixture's helpers, change one
 * setting, run a fixed number of steps and then compare positions or velocities. A step is 0.02 s,
 * so 50 steps are one second and the thresholds can be worked out from free fall or friction. The
 * layer mask and material combining tests call static functions directly and need no scene.
 */
#include "PhysicsFixture.h"

#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"

namespace physics_test {
namespace {

using Combine = PhysicMaterial::Combine;

/// Counts trigger callbacks on its object.
struct TriggerCounter : Component {
    int enters = 0, stays = 0, exits = 0;
    // Set on enter only, so after an exit it still points at the collider that came in last.
    Collider* last = nullptr;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        last = &other;
    }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// The cases pin part of the ranking between modes: Minimum and Multiply both beat Average, while
// Multiply and Maximum both beat Minimum. With 0.2 and 0.8, the pair Minimum and Maximum therefore
// gives 0.8, not 0.2.
TEST(PhysicMaterialTests, CombineModesUseTheStrongerOfTheTwo) {
    struct Case { Combine a, b; float expected; } cases[] = {
        {Combine::Average, Combine::Average, 0.5f},
        {Combine::Minimum, Combine::Average, 0.2f},
        {Combine::Average, Combine::Multiply, 0.16f},
        {Combine::Minimum, Combine::Maximum, 0.8f},
        {Combine::Multiply, Combine::Minimum, 0.16f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.a) * 10 + int(c.b));
        EXPECT_NEAR(PhysicMaterial::CombineValues(0.2f, c.a, 0.8f, c.b), c.expected, 1e-6f);
        // Values and modes swap sides together, since the result must not depend on which collider
        // comes first.
        EXPECT_NEAR(PhysicMaterial::CombineValues(0.8f, c.b, 0.2f, c.a), c.expected, 1e-6f);
    }
}

TEST_F(PhysicsTest, TriggerReportsEnterStayAndExitOnceEach) {
    // Without gravity the ball stays on the x axis and passes through the middle of the zone at
    // constant speed.
    Physics::gravity = {};
    GameObject& zone = scene.CreateGameObject("Zone");
    auto* box = zone.AddComponent<BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    auto* zoneCounter = zone.AddComponent<TriggerCounter>();
    Rigidbody& ball = Ball({-3, 0, 0}, 0.25f);
    auto* ballCounter = ball.gameObject().AddComponent<TriggerCounter>();
    ball.SetVelocity({2, 0, 0});  // through the zone in 3 s
    // 150 steps carry the ball 6 m, from x = -3 to x = 3, well past the point where it leaves the
    // zone at 1.25.
    Step(150);
    EXPECT_EQ(zoneCounter->enters, 1);
    EXPECT_EQ(zoneCounter->exits, 1);
    EXPECT_EQ(ballCounter->enters, 1);
    EXPECT_EQ(ballCounter->exits, 1);
    EXPECT_EQ(zoneCounter->last, ball.GetComponent<Collider>());
    // Inside while the ball's centre is within 1.25 of the zone's: 2.5 m at 2 m/s, about 62 steps.
    EXPECT_NEAR(zoneCounter->stays, 62, 3);
    EXPECT_EQ(zoneCounter->stays, ballCounter->stays);
    EXPECT_NEAR(ball.velocity().x, 2, 1e-4f);  // triggers do not push
}

TEST_F(PhysicsTest, StaticTriggerIgnoresStaticColliders) {
    GameObject& zone = scene.CreateGameObject("Zone");
    zone.AddComponent<BoxCollider>()->isTrigger = true;
    auto* counter = zone.AddComponent<TriggerCounter>();
    scene.CreateGameObject("Rock").AddComponent<SphereCollider>();  // overlaps, no body on either side
    Step(5);
    EXPECT_EQ(counter->enters, 0);
    // A kinematic body does count.
    Rigidbody& mover = Ball({0, 0, 0}, 0.2f);
    // Being kinematic, the ball stays at the origin inside the zone. The count then goes to
    // exactly 1, as the rock that still overlaps adds nothing.
    mover.isKinematic = true;
    Step(2);
    EXPECT_EQ(counter->enters, 1);
}

TEST_F(PhysicsTest, IgnoredPairsNeverCollide) {
    BoxCollider& ground = Ground();
    Rigidbody& ghost = Box({0, 2, 0});
    Rigidbody& solid = Box({3, 2, 0});
    Physics::IgnoreCollision(*ghost.GetComponent<Collider>(), ground);
    // Asked with the two colliders in the opposite order, because an ignored pair has no first or
    // second side.
    EXPECT_TRUE(Physics::GetIgnoreCollision(ground, *ghost.GetComponent<Collider>()));
    Step(100);
    // 100 steps are 2 s of free fall, about 20 m, so -5 is passed by a wide margin.
    EXPECT_LT(ghost.transform().position().y, -5);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.02f);

    // Layers: boxes on layer 8 fall through a ground on layer 9.
    Physics::IgnoreLayerCollision(8, 9);
    // At x = 30 this floor lies off the 40 m wide ground, so the ground can't catch the box in its
    // place.
    GameObject& floor = scene.CreateGameObject("Floor");
    floor.layer = 9;
    floor.transform().SetPosition({30, -0.5f, 0});
    floor.AddComponent<BoxCollider>()->size = {5, 1, 5};
    Rigidbody& onLayer = Box({30, 3, 0});
    // Box() has already added the collider by now, so the filter has to respect a layer assigned
    // after creation.
    onLayer.gameObject().layer = 8;
    Step(100);
    EXPECT_LT(onLayer.transform().position().y, -5);

    // Un-ignoring a pair that already overlaps takes effect at once.
    Rigidbody& sunk = Box({-10, 0.5f, 0});
    Physics::IgnoreCollision(*sunk.GetComponent<Collider>(), ground);
    // Ten steps of falling sink the box about 0.2 m into the ground, which gives the overlap
    // needed when the pair is restored.
    Step(10);
    Physics::IgnoreCollision(*sunk.GetComponent<Collider>(), ground, false);
    sunk.SetVelocity({});
    Step(1);
    EXPECT_GT(sunk.velocity().y, -0.5f);  // caught by the ground again
}

TEST_F(PhysicsTest, ChildCollidersOfABodyAreFilteredOneByOne) {
    BoxCollider& ground = Ground();
    GameObject& root = scene.CreateGameObject("Table");
    // The legs are 2 m tall and centred at y = 1, so both start with their feet exactly on the
    // ground.
    root.transform().SetPosition({0, 1, 0});
    GameObject& leftLeg = scene.CreateGameObject("Left", &root.transform());
    leftLeg.transform().SetLocalPosition({-1, 0, 0});
    leftLeg.AddComponent<BoxCollider>()->size = {0.2f, 2, 0.2f};
    GameObject& rightLeg = scene.CreateGameObject("Right", &root.transform());
    rightLeg.transform().SetLocalPosition({1, 0, 0});
    auto* right = rightLeg.AddComponent<BoxCollider>();
    right->size = {0.2f, 2, 0.2f};
    // Neither leg has a body of its own: both colliders belong to this one, yet the ignore below
    // names only the right one.
    root.AddComponent<Rigidbody>();
    Physics::IgnoreCollision(*right, ground);
    Step(150);
    // The right leg sinks through the ground, the left one holds: the table tips over to the right.
    EXPECT_LT(rightLeg.transform().position().y, leftLeg.transform().position().y - 0.3f);
}

TEST_F(PhysicsTest, BouncinessAndFrictionComeFromTheMaterials) {
    BoxCollider& ground = Ground();
    ground.material = PhysicMaterial(0.6f, 0.6f, 0);
    Rigidbody& bouncy = Ball({0, 3, 0}, 0.25f);
    // Maximum makes the ball's bounciness of 1 win over the ground's 0. An average would give 0.5
    // and a much lower bounce.
    bouncy.GetComponent<Collider>()->material = PhysicMaterial(0.5f, 0.5f, 1, Combine::Average, Combine::Maximum);
    Rigidbody& dull = Ball({2, 3, 0}, 0.25f);
    float bouncyPeak = 0;
    Step(40);  // both have landed once
    // The peak is taken only after the first landing, or the starting height of 3 would count. The
    // 2.75 m fall takes about 0.75 s, so the next peak comes near step 75, inside this window.
    for (int i = 0; i < 60; ++i) {
        Step();
        bouncyPeak = std::max(bouncyPeak, bouncy.transform().position().y);
    }
    EXPECT_GT(bouncyPeak, 2.2f);
    EXPECT_LT(dull.transform().position().y, 0.3f);

    // A box slides on ice and stops on rubber.
    auto shared = std::make_shared<PhysicMaterial>(0.0f, 0.0f, 0, Combine::Minimum);
    // Minimum picks the ice's 0 over the ground's 0.6, so nothing slows this box.
    Rigidbody& onIce = Box({-5, 0.5f, 5});
    onIce.GetComponent<Collider>()->sharedMaterial = shared;
    Rigidbody& onRubber = Box({5, 0.5f, 5});
    // Maximum picks 1 over 0.6. At 3 m/s the box then stops after about 0.31 s, or 16 steps, well
    // within the 50 run below.
    onRubber.GetComponent<Collider>()->material = PhysicMaterial(1, 1, 0, Combine::Maximum);
    onIce.SetVelocity({3, 0, 0});
    onRubber.SetVelocity({3, 0, 0});
    Step(50);
    EXPECT_NEAR(onIce.velocity().x, 3, 0.05f);
    EXPECT_NEAR(onRubber.velocity().x, 0, 0.01f);
    EXPECT_LT(onRubber.transform().position().x, 5.6f);  // v² / (2 µ g) ≈ 0.46 m
}

TEST_F(PhysicsTest, StaticFrictionHoldsWhereDynamicFrictionWouldSlide) {
    // A 20 degree slope: tan(20°) = 0.36 lies between the two friction values.
    GameObject& slope = scene.CreateGameObject("Slope");
    slope.transform().SetEulerAngles({0, 0, 20});
    auto* surface = slope.AddComponent<BoxCollider>();
    surface->size = {20, 1, 4};
    // Dynamic friction comes first, then static. Minimum keeps both values, 0.2 and 0.5, against
    // the box's 1 and 1.
    surface->material = PhysicMaterial(0.2f, 0.5f, 0, Combine::Minimum);
    // Half the slope's thickness plus half the box is 1, so the box starts touching the surface
    // rather than dropping onto it.
    Rigidbody& resting = Box(slope.transform().TransformPoint({0, 1.0f, 0}), {1, 1, 1});
    resting.transform().SetRotation(slope.transform().rotation());
    resting.GetComponent<Collider>()->material = PhysicMaterial(1, 1, 0);
    Step(100);
    EXPECT_LT(resting.velocity().magnitude(), 0.05f);
    // Pushed, it slides on the lower dynamic friction and keeps going.
    resting.SetVelocity(slope.transform().right() * -1.0f);
    // The push points downhill. Gravity beats friction by 9.81 * (sin 20° - 0.2 * cos 20°), about
    // 1.5 m/s², so one second takes the speed from 1 to about 2.5.
    Step(50);
    EXPECT_GT(resting.velocity().magnitude(), 1.0f);
}

TEST_F(PhysicsTest, MeshCollidersCatchBodies) {
    // A static two-triangle floor, and a convex hull body (a tetrahedron) falling on it.
    GameObject& floor = scene.CreateGameObject("Floor");
    auto* mesh = floor.AddComponent<MeshCollider>();
    mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    GameObject& rock = scene.CreateGameObject("Rock");
    rock.transform().SetPosition({0, 2, 0});
    auto* hull = rock.AddComponent<MeshCollider>();
    hull->convex = true;
    hull->SetMesh({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 0, 0.5f}, {0, 0.8f, 0}}, {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3});
    auto* rb = rock.AddComponent<Rigidbody>();
    Ball({2, 2, 0}, 0.5f);
    Step(150);
    // The hull's base lies at its local y = 0, so upright on the floor the object's own position
    // is near 0, not half its height.
    EXPECT_GT(rock.transform().position().y, -0.1f);
    EXPECT_LT(rock.transform().position().y, 0.5f);
    EXPECT_LT(rb->velocity().magnitude(), 0.05f);

    // A bad index is reported with the collider's name and the mesh is left out.
    LogCapture log;
    // The error is expected here, so it is kept out of the test output while the capture reads it.
    Log::SetEchoToStderr(false);
    GameObject& broken = scene.CreateGameObject("BrokenMesh");
    broken.AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    Step();
    EXPECT_TRUE(log.Contains("BrokenMesh"));
}

TEST_F(PhysicsTest, DisabledColliderLeavesTheWorldAndComesBack) {
    BoxCollider& ground = Ground();
    Rigidbody& box = Box({0, 0.5f, 0});
    Step(5);
    ground.SetEnabled(false);
    Step(30);
    // 30 steps without the ground drop the box by about 1.8 m.
    EXPECT_LT(box.transform().position().y, 0);
    ground.SetEnabled(true);
    box.transform().SetPosition({0, 2, 0});
    // Moving the box doesn't undo the speed of nearly 6 m/s gathered in the fall, so it is cleared
    // before the second drop.
    box.SetVelocity({});
    Step(100);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ground.bounds().max().y, 0, 1e-4f);
    EXPECT_NEAR(ground.bounds().size().x, 40, 1e-3f);
}

TEST(LayerMaskTests, NamesAndMasks) {
    LayerMask::SetLayerName(8, "Wall");
    EXPECT_EQ(LayerMask::NameToLayer("Wall"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    // The unknown name adds no bit. Its index of -1 must not be used as a shift, so the mask is 1
    // + 256 = 257.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Wall", "Nowhere"}), (1u << 0) | (1u << 8));
    LayerMask::SetLayerName(8, "");
}

} // namespace
} // namespace physics_test
