/*
 * Checks that a step hook runs on both sides of the rigid step, and that bodies can be read and
 * pushed from it. TestHook and StepRecorder append to the shared g_events, so one list gives the
 * order of hooks and component callbacks. A test fills in the hook's request fields, registers it
 * with the world and steps the scene. It then compares what the hook read with where the body
 * ended up.
 */
#include "PhysicsFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/PhysicsStepHook.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {
namespace {

// Shared by the hook and the recorder, and emptied in the fixture's constructor so that each test
// starts with no events.
std::vector<std::string> g_events;

/// Notes the physics-step callbacks it gets.
struct StepRecorder : Component {
    void FixedUpdate() override { g_events.push_back("FixedUpdate"); }
    void OnCollisionEnter(const Collision&) override { g_events.push_back("OnCollisionEnter"); }
};

/// A hook that records where it runs and what it sees, and pushes one body on request.
struct TestHook : PhysicsStepHook {
    // While this is null the hook only records its calls, and reads and pushes nothing.
    Rigidbody* body = nullptr;
    RigidBodyState before, after;
    bool readBefore = false, readAfter = false;
    Vector3 impulse, displacement;

    void BeforeRigidStep(const RigidBodyAccess& bodies, float) override {
        g_events.push_back("Before");
        if (body) readBefore = bodies.Read(*body, before);
    }
    void AfterRigidStep(RigidBodyAccess& bodies, float) override {
        g_events.push_back("After");
        if (!body) return;
        readAfter = bodies.Read(*body, after);
        // Applied at the centre of mass just read, so the impulse changes linear velocity without
        // adding spin.
        if (impulse != Vector3{}) bodies.ApplyImpulse(*body, impulse, after.centerOfMass);
        if (displacement != Vector3{}) bodies.Displace(*body, displacement, {});
    }
};

class StepHookTest : public PhysicsTest {
protected:
    StepHookTest() { g_events.clear(); }
    // The hook is a member of the fixture, so it has to leave the world here, before it is
    // destroyed ahead of the inherited scene.
    ~StepHookTest() override { world().RemoveStepHook(hook); }
    PhysicsWorld& world() { return scene.Service<PhysicsWorld>(); }
    TestHook hook;
};

TEST_F(StepHookTest, HooksRunAroundTheRigidStepBeforeTheCallbacks) {
    Ground();
    Rigidbody& ball = Ball({0, 0.52f, 0});
    ball.gameObject().AddComponent<StepRecorder>();
    world().AddStepHook(hook);
    world().AddStepHook(hook);  // once only
    Step(10);
    // Guards the begin() + 3 below.
    ASSERT_GE(g_events.size(), 4u);
    // Had the second AddStepHook counted, "Before" would stand here twice in a row.
    EXPECT_EQ(std::vector<std::string>(g_events.begin(), g_events.begin() + 3),
              (std::vector<std::string>{"FixedUpdate", "Before", "After"}));
    // Each step's events follow its hooks.
    auto enter = std::find(g_events.begin(), g_events.end(), "OnCollisionEnter");
    ASSERT_NE(enter, g_events.end());
    EXPECT_EQ(*(enter - 1), "After");
}

TEST_F(StepHookTest, ReadsTheStepsStartAndEndAndPushesWithinTheStep) {
    Physics::gravity = {};
    Rigidbody& ball = Ball({0, 2, 0}, 0.5f, 2);
    ball.SetVelocity({1, 0, 0});
    hook.body = &ball;
    world().AddStepHook(hook);
    Step(1);
    ASSERT_TRUE(hook.readBefore && hook.readAfter);
    EXPECT_NEAR(hook.before.position.x, 0, 1e-5f);
    // 1 m/s over one 0.02 s step.
    EXPECT_NEAR(hook.after.position.x, 0.02f, 1e-5f);
    EXPECT_NEAR(hook.after.inverseMass, 0.5f, 1e-6f);
    // A solid sphere: I = 2/5 m r², so 1 / (0.4 · 2 · 0.25) = 5 per kg·m².
    EXPECT_NEAR(hook.after.inverseInertia.x, 5, 1e-3f);

    hook.impulse = {0, 4, 0};           // 4 N·s on 2 kg: +2 m/s up
    hook.displacement = {0, 0, 0.5f};
    Step(1);
    EXPECT_NEAR(ball.velocity().y, 2, 1e-4f);
    EXPECT_NEAR(ball.velocity().x, 1, 1e-4f);
    // The push is in this step's write-back.
    EXPECT_NEAR(ball.transform().position().z, 0.5f, 1e-5f);
    // Two steps at 1 m/s: 2 · 0.02 = 0.04. The sideways displacement leaves x alone.
    EXPECT_NEAR(ball.transform().position().x, 0.04f, 1e-5f);
}

TEST_F(StepHookTest, KinematicAndDisabledBodiesAreNotPushed) {
    Physics::gravity = {};
    Rigidbody& ball = Ball({0, 2, 0});
    ball.isKinematic = true;
    hook.body = &ball;
    hook.impulse = {0, 5, 0};
    hook.displacement = {1, 0, 0};
    world().AddStepHook(hook);
    Step(1);
    ASSERT_TRUE(hook.readAfter);
    // A kinematic body can still be read, but its inverse mass of 0 means that no impulse can move
    // it.
    EXPECT_EQ(hook.after.inverseMass, 0);
    EXPECT_NEAR(ball.transform().position().x, 0, 1e-6f);

    ball.SetEnabled(false);
    // The step before left this true, so it is cleared to show that a disabled body can no longer
    // be read.
    hook.readAfter = false;
    Step(1);
    EXPECT_FALSE(hook.readAfter);
}

} // namespace
} // namespace physics_test
