/*
 * Steps small scenes through the physics simulation and compares positions, velocities and body
 * counts with values computed by hand. Most tests set gravity and fields, create bodies through
 * the fixture's helpers, advance by fixed steps of 0.02 s and then read the transform or the body.
 * Gravity and the sleeping switch are static settings, so a test sets what it relies on before it
 * steps. Tests that loop over cases use a new scene per case or destroy the body at the end, so
 * that cases don't touch each other.
 */
#include "PhysicsFixture.h"

#include "engine/physics/PhysicsWorld.h"

namespace physics_test {
namespace {

using ForceMode = Rigidbody::ForceMode;

// Runs the same drop with sleeping on and off: the box has to stay still because the solver holds
// it, not merely because it was put to sleep.
TEST_F(PhysicsTest, BoxDroppedOnGroundComesToRestAndStays) {
    for (bool sleeping : {true, false}) {
        SCOPED_TRACE(sleeping ? "sleeping on" : "sleeping off");
        Scene local;
        Physics::sleepingEnabled = sleeping;
        GameObject& ground = local.CreateGameObject("Ground");
        // With a height of 1 and its centre at -0.5, the ground's top is at y = 0, so a unit box
        // at rest has its centre at 0.5.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>()->size = {40, 1, 40};
        GameObject& box = local.CreateGameObject("Box");
        box.transform().SetPosition({0, 3, 0});
        // The tilt makes the box land on a corner or edge, so it has to topple onto a face before
        // it can rest.
        box.transform().SetEulerAngles({10, 20, 5});
        box.AddComponent<BoxCollider>();
        auto* rb = box.AddComponent<Rigidbody>();

        for (int i = 0; i < 100; ++i) Physics::Simulate(local, kStep);  // fall and settle: 2 s
        Vector3 rest = box.transform().position();
        EXPECT_NEAR(rest.y, 0.5f, 0.02f);
        float maxDrift = 0, maxSpeed = 0;
        for (int i = 0; i < 500; ++i) {  // 10 s more
            Physics::Simulate(local, kStep);
            // Drift is measured from the settled pose, and the maximum over all steps is kept, so
            // a box that wanders off and comes back still fails.
            maxDrift = std::max(maxDrift, Distance(box.transform().position(), rest));
            maxSpeed = std::max(maxSpeed, rb->velocity().magnitude());
        }
        EXPECT_LT(maxDrift, 0.005f);
        EXPECT_LT(maxSpeed, 0.05f);
        // Resting flat on a face: the box's up axis is one of its own axes pointing up or down.
        Vector3 up = box.transform().up(), right = box.transform().right(), fwd = box.transform().forward();
        // Each y component is the cosine of the angle between a box axis and the vertical. Taking
        // the largest magnitude accepts any of the six faces; above 0.999 the tilt is under about
        // 2.6 degrees.
        float flat = std::max({std::fabs(up.y), std::fabs(right.y), std::fabs(fwd.y)});
        EXPECT_GT(flat, 0.999f);
        Physics::sleepingEnabled = true;
    }
}

TEST_F(PhysicsTest, StackOfFiveBoxesStands) {
    Ground();
    std::vector<Rigidbody*> boxes;
    // Each box starts exactly one unit above the one below, so the stack begins in contact,
    // without a drop. The top one is centred at 4.5.
    for (int i = 0; i < 5; ++i) boxes.push_back(&Box({0, 0.5f + i * 1.0f, 0}));
    Step(500);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Vector3 p = boxes[size_t(i)]->transform().position();
        EXPECT_NEAR(p.y, 0.5f + i, 0.03f);
        EXPECT_NEAR(p.x, 0, 0.02f);
        EXPECT_NEAR(p.z, 0, 0.02f);
    }
}

TEST_F(PhysicsTest, ForceModesChangeVelocityAsDocumented) {
    Physics::gravity = {};
    struct Case { ForceMode mode; float expected; } cases[] = {
        {ForceMode::Impulse, 10.0f / 2},            // 10 N·s on 2 kg
        {ForceMode::VelocityChange, 10},
        {ForceMode::Force, 10 * kStep / 2},         // 10 N for one step
        {ForceMode::Acceleration, 10 * kStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Rigidbody& rb = Ball({0, 10, 0}, 0.5f, 2);
        rb.AddForce({10, 0, 0}, c.mode);
        Step();
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f);
        // The next case puts its ball at the same spot, so this one has to be gone at once.
        Object::DestroyImmediate(&rb.gameObject());
    }
}

TEST_F(PhysicsTest, ImpulseOfTenOnOneKilogramGivesTenMetresPerSecond) {
    Physics::gravity = {};
    Rigidbody& rb = Ball({0, 0, 0});
    rb.AddForce({0, 0, 10}, ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().z, 10, 1e-5f);  // at once
    Step(50);
    EXPECT_NEAR(rb.velocity().z, 10, 1e-4f);
    EXPECT_NEAR(rb.transform().position().z, 10, 1e-3f);  // one second at 10 m/s
}

// The impulse shrinks as force * (1 - distance / radius), measured to the ball's centre: 80, 60,
// 40 and 10 at the first four distances, then 0 at the radius and beyond. Each ball weighs 1 kg,
// so its speed equals the impulse.
TEST_F(PhysicsTest, ExplosionForceFallsOffLinearlyAndStopsAtTheRadius) {
    Physics::gravity = {};
    const float radius = 5, force = 100;
    // Keep these in ascending order: the loop at the end expects no speed to exceed the one before
    // it.
    const float distances[] = {1, 2, 3, 4.5f, 5, 7};
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < std::size(distances); ++i)
        bodies.push_back(&Ball({distances[i], 0, float(i) * 0.0f + 0}, 0.1f, 1));
    // Spread them on separate lines so that they never touch.
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->transform().SetPosition({distances[i], float(i) * 3, 0});
    // Each explosion sits on its ball's own line, which leaves the offset purely along x.
    for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->AddExplosionForce(force, {0, float(i) * 3, 0}, radius, 0, ForceMode::Impulse);
    // Starts above any expected speed so that the first comparison passes.
    float previous = 1e9f;
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(distances[i]);
        Vector3 v = bodies[i]->velocity();
        float expected = distances[i] >= radius ? 0 : force * (1 - distances[i] / radius);
        EXPECT_NEAR(v.x, expected, 1e-3f);
        EXPECT_NEAR(v.y, 0, 1e-5f);
        EXPECT_LE(v.x, previous);
        previous = v.x;
    }
}

TEST_F(PhysicsTest, TransformAndBodyFollowEachOther) {
    Physics::gravity = {};
    Rigidbody& rb = Ball({0, 0, 0});
    rb.SetVelocity({1, 0, 0});
    Step(10);
    // Ten steps of 0.02 s at 1 m/s make 0.2 m.
    EXPECT_NEAR(rb.transform().position().x, 0.2f, 1e-4f);  // written back after each step

    rb.transform().SetPosition({5, 5, 5});  // game code moves it: the body follows, keeping its velocity
    // One step after the move adds 1 m/s * 0.02 s, hence 5.02 and not 5.
    Step();
    EXPECT_NEAR(Distance(rb.transform().position(), {5.02f, 5, 5}), 0, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-5f);

    // A body below another body's object: each keeps its own pose after the parent moves.
    Rigidbody& child = Ball({5, 8, 5});
    // The child has to keep its world position when it is attached, since the check below counts
    // from y = 8: five steps at 1 m/s bring it to 8.1.
    child.transform().SetParent(&rb.transform());
    rb.SetVelocity({});
    child.SetVelocity({0, 1, 0});
    Step(5);
    EXPECT_NEAR(Distance(child.transform().position(), {5, 8.1f, 5}), 0, 1e-3f);
    EXPECT_NEAR(Distance(rb.transform().position(), {5.02f, 5, 5}), 0, 1e-4f);
}

// The box's face starts at x = 0.5 and the ball's near side at 0.7, so the pusher closes a gap of
// 0.2 before it touches. After 25 moves of 0.04 its face is at 1.5, well past where the ball's
// near side began.
TEST_F(PhysicsTest, KinematicBodyMovesByMovePositionAndPushesDynamicOnes) {
    Physics::gravity = {};
    Rigidbody& pusher = Box({0, 0, 0});
    pusher.isKinematic = true;
    Rigidbody& ball = Ball({1.2f, 0, 0}, 0.5f);
    for (int i = 0; i < 25; ++i) {
        // The target is taken from the current position and set again before each step, so each
        // call moves the body by one step's worth only.
        pusher.MovePosition(pusher.position() + Vector3{0.04f, 0, 0});  // 2 m/s
        Step();
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
    EXPECT_GT(ball.transform().position().x, 1.5f);
    EXPECT_GT(ball.velocity().x, 1.0f);
    // Forces do not move kinematic bodies.
    pusher.AddForce({1000, 0, 0}, ForceMode::Impulse);
    // No MovePosition precedes this step, so it also shows that the pusher stops once it gets no
    // new target, instead of coasting at its last speed.
    Step();
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
}

// Three balls, 10 m apart so that they don't meet, each test separate settings during the same ten
// steps.
TEST_F(PhysicsTest, DragGravitySwitchFrozenAxesAndSpinCap) {
    Physics::gravity = {0, -10, 0};
    Rigidbody& dragged = Ball({0, 0, 0});
    dragged.useGravity = false;
    dragged.drag = 5;
    dragged.SetVelocity({1, 0, 0});
    Rigidbody& frozen = Ball({0, 10, 0});
    frozen.constraints = Rigidbody::FreezePositionY | Rigidbody::FreezeRotation;
    // The push has equal x and y parts: the frozen axis must swallow the y part, along with
    // gravity, and leave the 3 m/s along x whole.
    frozen.AddForce({3, 3, 0}, ForceMode::VelocityChange);
    Rigidbody& spinner = Ball({0, 20, 0});
    spinner.useGravity = false;
    spinner.SetAngularVelocity({0, 50, 0});
    Step(10);
    // Drag multiplies the speed by 1 - drag * step once per step, here 0.9, which leaves about
    // 0.349 after ten steps.
    EXPECT_NEAR(dragged.velocity().x, std::pow(1 - 5 * kStep, 10.0f), 1e-3f);
    EXPECT_NEAR(dragged.velocity().y, 0, 1e-6f);
    EXPECT_NEAR(frozen.transform().position().y, 10, 1e-5f);
    EXPECT_NEAR(frozen.velocity().x, 3, 1e-5f);
    // Capped at the default 7 rad/s in the first step, then slowed by the angular drag.
    EXPECT_NEAR(spinner.angularVelocity().magnitude(), 7 * std::pow(1 - 0.05f * kStep, 9.0f), 1e-3f);
    // With the cap raised, the same spin survives. One step of angular drag takes it only to about
    // 49.95, within the tolerance.
    spinner.maxAngularVelocity = 1000;
    spinner.SetAngularVelocity({0, 50, 0});
    Step();
    EXPECT_NEAR(spinner.angularVelocity().y, 50, 0.5f);
}

TEST_F(PhysicsTest, FieldsChangedBetweenStepsReachTheBody) {
    // Each field is set after the body has already been stepped with its old value.
    Physics::gravity = {0, -10, 0};
    // The change runs after one step with the old values and the check after one more. Expected
    // values differ from what the old field would give: the impulse of 8 yields 2 m/s at the new
    // mass of 4, but would yield 4 m/s at the old mass of 2. The lambdas capture nothing, which is
    // what lets them convert to plain function pointers.
    struct Case {
        const char* field;
        void (*change)(Rigidbody&);
        void (*check)(Rigidbody&);
    } cases[] = {
        {"mass", [](Rigidbody& rb) { rb.mass = 4; rb.AddForce({8, 0, 0}, ForceMode::Impulse); },
         [](Rigidbody& rb) { EXPECT_NEAR(rb.velocity().x, 2, 1e-4f); }},
        {"drag", [](Rigidbody& rb) { rb.drag = 5; rb.SetVelocity({1, 0, 0}); },
         [](Rigidbody& rb) { EXPECT_NEAR(rb.velocity().x, 1 - 5 * kStep, 1e-4f); }},
        {"useGravity", [](Rigidbody& rb) { rb.useGravity = false; rb.SetVelocity({}); },
         [](Rigidbody& rb) { EXPECT_NEAR(rb.velocity().y, 0, 1e-6f); }},
        {"constraints", [](Rigidbody& rb) { rb.constraints = Rigidbody::FreezePositionX; rb.AddForce({3, 0, 0}, ForceMode::VelocityChange); },
         [](Rigidbody& rb) { EXPECT_NEAR(rb.velocity().x, 0, 1e-6f); }},
        {"isKinematic", [](Rigidbody& rb) { rb.isKinematic = true; },
         [](Rigidbody& rb) { EXPECT_NEAR(rb.velocity().y, 0, 1e-6f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Rigidbody& rb = Ball({0, 10, 0}, 0.5f, 2);
        // Lets the body be simulated with its old fields first. It also leaves a downward speed of
        // 0.2 m/s, so the gravity case resets the velocity before its check, while the kinematic
        // case expects the switch itself to clear it.
        Step();
        c.change(rb);
        Step();
        c.check(rb);
        Object::DestroyImmediate(&rb.gameObject());
    }
}

// The root has no collider of its own; the shapes of both children have to be gathered into its
// body.
TEST_F(PhysicsTest, CollidersOnChildrenFormOneBodyWithTheirCentreOfMass) {
    Ground();
    GameObject& root = scene.CreateGameObject("Dumbbell");
    root.transform().SetPosition({0, 2, 0});
    for (float x : {-1.0f, 1.0f}) {
        GameObject& end = scene.CreateGameObject("End", &root.transform());
        end.transform().SetLocalPosition({x, 0, 0});
        end.AddComponent<SphereCollider>()->radius = 0.3f;
    }
    // Added after the children, so the body has to find colliders that already exist below it.
    auto* rb = root.AddComponent<Rigidbody>();
    Step(150);
    // Equal spheres at x = -1 and 1 balance out, which puts the centre of mass at the root's
    // origin.
    EXPECT_NEAR(rb->centerOfMass().magnitude(), 0, 1e-4f);
    EXPECT_NEAR(root.transform().position().y, 0.3f, 0.02f);  // resting on both spheres
    EXPECT_NEAR(root.transform().position().x, 0, 0.02f);
    Vector3 inertia = rb->inertiaTensor();
    // For uniform solid spheres of radius 0.3 at distance 1, the ratio is (0.036 + 1) / 0.036,
    // about 29. A factor of 5 is a loose bound that still fails if the offsets of the children are
    // left out.
    EXPECT_GT(inertia.y, inertia.x * 5);  // long across the bar, short along it
}

TEST_F(PhysicsTest, DestroyedBodyLeavesTheWorldAndItsHandleStaysNull) {
    Ground();
    Rigidbody& rb = Box({0, 2, 0});
    Ref<Rigidbody> handle = &rb;
    Step(5);
    PhysicsWorld* world = scene.FindService<PhysicsWorld>();
    ASSERT_NE(world, nullptr);
    // The ground is a collider without a body, so it isn't counted.
    EXPECT_EQ(world->bodyCount(), 1u);
    Object::Destroy(&rb.gameObject());
    // Destroy is followed by a step before anything is checked; don't use rb from here on, only
    // the handle.
    Step();
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(world->bodyCount(), 0u);
    // New bodies may take the place of the destroyed one, and the old handle must not come to life
    // pointing at one of them.
    for (int i = 0; i < 4; ++i) Box({0, 2.0f + i, 0});
    EXPECT_EQ(handle, nullptr);
    Step(5);
}

} // namespace
} // namespace physics_test

namespace physics_test {
namespace {

// The body's first steps happen while it is kinematic, so the later switch has to turn it into one
// that gravity acts on. There is no ground: within half a second it must drop more than 1 m.
TEST_F(PhysicsTest, BodyThatStartedKinematicFallsOnceLetGo) {
    Rigidbody& body = Box({0, 5, 0});
    body.isKinematic = true;
    Step(5);
    EXPECT_NEAR(body.position().y, 5, 1e-5f);
    body.isKinematic = false;
    Step(25);
    EXPECT_LT(body.position().y, 4);
}

// A kinematic body (or a lone collider) on a child object follows its transform's world pose,
// whoever moves it: the physics step writing back a dynamic parent, a kinematic parent's scripted
// move, or game code placing a plain parent.
TEST_F(PhysicsTest, ChildColliderFollowsItsMovingParentAndPushesWhatItMeets) {
    enum class Mover { DynamicParent, KinematicParent, ScriptedParent };
    struct Case {
        const char* name;
        Mover mover;
        bool childBody;  // a kinematic Rigidbody on the child, or its collider alone
    };
    const Case cases[] = {
        {"kinematic child of a dynamic parent", Mover::DynamicParent, true},
        {"kinematic child of a kinematic parent", Mover::KinematicParent, true},
        {"kinematic child of a scripted parent", Mover::ScriptedParent, true},
        {"static collider on a scripted parent", Mover::ScriptedParent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene local;
        Scene::SetActive(&local);  // the ray below asks the active scene's world
        Physics::gravity = {};
        GameObject& parent = local.CreateGameObject("Dart");
        Rigidbody* parentBody = nullptr;
        // A scripted parent gets neither collider nor body, so nothing but its transform tells the
        // physics that the child has moved.
        if (c.mover != Mover::ScriptedParent) {
            parent.AddComponent<BoxCollider>();
            parentBody = parent.AddComponent<Rigidbody>();
            parentBody->isKinematic = c.mover == Mover::KinematicParent;
        }
        GameObject& tip = local.CreateGameObject("Tip");
        tip.transform().SetParent(&parent.transform());
        tip.transform().SetLocalPosition({0, 2, 0});
        tip.AddComponent<SphereCollider>()->radius = 0.3f;
        Rigidbody* tipBody = c.childBody ? tip.AddComponent<Rigidbody>() : nullptr;
        if (tipBody) tipBody->isKinematic = true;
        GameObject& ball = local.CreateGameObject("Ball");
        ball.transform().SetPosition({1.2f, 2, 0});
        ball.AddComponent<SphereCollider>()->radius = 0.3f;
        Rigidbody* ballBody = ball.AddComponent<Rigidbody>();

        auto step = [&] { Physics::Simulate(local, kStep); };
        // One step before any motion, so that the bodies and colliders have already been simulated
        // at their starting poses.
        step();
        // A dynamic parent needs its velocity set only once; the other two kinds are moved by 0.04
        // before every step.
        if (c.mover == Mover::DynamicParent) parentBody->SetVelocity({2, 0, 0});
        for (int i = 0; i < 25; ++i) {  // 1 m to the right at 2 m/s
            if (c.mover == Mover::KinematicParent) parentBody->MovePosition(parentBody->position() + Vector3{0.04f, 0, 0});
            if (c.mover == Mover::ScriptedParent) parent.transform().Translate({0.04f, 0, 0});
            step();
        }
        // Stops the dynamic parent at 1 m. The extra step that follows gives all cases a last
        // update with no further motion.
        if (c.mover == Mover::DynamicParent) parentBody->SetVelocity({});
        step();
        EXPECT_NEAR(parent.transform().position().x, 1.0f, 0.01f);
        ASSERT_NEAR(tip.transform().position().x, parent.transform().position().x, 1e-4f);
        // The lone collider case has no body whose pose could be compared; the ray below covers
        // it.
        if (tipBody) {
            EXPECT_NEAR(Distance(tipBody->position(), tip.transform().position()), 0, 1e-4f);
        }
        // The tip's collider is where its transform is, and it shoved the ball on its way.
        RaycastHit hit;
        // The ray starts 5 m in front of the tip and runs along z. The ball has been pushed
        // further along x, so it is clear of the ray.
        ASSERT_TRUE(Physics::Raycast(tip.transform().position() + Vector3{0, 0, -5}, Vector3{0, 0, 1}, hit, 10));
        EXPECT_EQ(&hit.collider->gameObject(), &tip);
        // With both radii at 0.3 and the tip at x = 1, a ball that is properly pushed out ends
        // near 1.6 or beyond; 1.4 already rules out one left at 1.2.
        EXPECT_GT(ball.transform().position().x, 1.4f);
        EXPECT_GT(ballBody->velocity().x, 0.2f);
        // The local scene ends with this iteration, so the fixture's scene has to become the
        // active one again.
        Scene::SetActive(&scene);
    }
}

} // namespace
} // namespace physics_test
