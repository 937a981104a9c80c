/*
 * Tests the small building blocks that gimmicks are made of: forwarding physics callbacks to
 * handlers, running a button function, ignoring collider pairs and calling methods bound by name.
 * Two local components, a function and a probe, do nothing but count their calls, so each test can
 * tell exactly which target was reached. Callbacks are invoked directly, without a physics step.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/LevelRig.h"
#include "gimmicks/framework/ButtonFunctionBase.h"
#include "gimmicks/framework/ButtonTrigger.h"
#include "gimmicks/framework/HitEvent.h"
#include "gimmicks/framework/IgnoreCollider.h"
#include "gimmicks/framework/RigidbodyEvent.h"

namespace {

class CountingFunction : public ButtonFunctionBase {
public:
    int calls = 0;
    void DoFunction() override { ++calls; }
};

class HitProbe : public engine::Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
};

}  // namespace

// Registers the method under the string "Hit", the name by which the HitEvent binding below refers
// to it.
REFLECT_LOCAL_COMPONENT(HitProbe) { type.Method("Hit", &HitProbe::Hit); }

namespace {

class FrameworkTest : public level_rig::LevelRig {};

TEST_F(FrameworkTest, RigidbodyEventCallsOnlyTheHandlersThatAreSet) {
    engine::GameObject& body = scene.CreateGameObject("Body");
    auto* event = body.AddComponent<RigidbodyEvent>();
    engine::GameObject& other = AddBox("Other", {}, {1, 1, 1});
    int enters = 0, exits = 0;
    // Comparing addresses means the count rises only if the handler receives the very object that
    // was passed in.
    event->onCollisionEnter = [&](const engine::Collision& c) { enters += c.gameObject == &other; };
    event->onTriggerExit = [&](engine::Collider& c) { exits += &c.gameObject() == &other; };

    engine::Collision contact;
    contact.gameObject = &other;
    event->OnCollisionEnter(contact);
    event->OnCollisionExit(contact);  // no handler: nothing
    event->OnTriggerExit(*other.GetComponent<engine::Collider>());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

TEST_F(FrameworkTest, ButtonTriggerRunsTheFunctionOfWhatEntersIt) {
    auto* trigger = AddBox("Trigger", {}, {1, 1, 1}).AddComponent<ButtonTrigger>();
    engine::GameObject& withFunction = AddBox("Brick", {}, {1, 1, 1});
    auto* function = withFunction.AddComponent<CountingFunction>();
    engine::GameObject& plain = AddBox("Plain", {}, {1, 1, 1});
    trigger->gameObject().AddComponent<CountingFunction>();  // the trigger's own function is not used

    // An entering object without a function must be tolerated and must not reach any other
    // function.
    trigger->OnTriggerEnter(*plain.GetComponent<engine::Collider>());
    EXPECT_EQ(function->calls, 0);
    trigger->OnTriggerEnter(*withFunction.GetComponent<engine::Collider>());
    EXPECT_EQ(function->calls, 1);
    EXPECT_EQ(trigger->gameObject().GetComponent<CountingFunction>()->calls, 0);
}

TEST_F(FrameworkTest, IgnoreColliderSeparatesTheListedPairs) {
    auto* a = AddBox("A", {}, {1, 1, 1}).GetComponent<engine::Collider>();
    auto* b = AddBox("B", {}, {1, 1, 1}).GetComponent<engine::Collider>();
    auto* c = AddBox("C", {}, {1, 1, 1}).GetComponent<engine::Collider>();
    auto* ignore = scene.CreateGameObject("Ignore").AddComponent<IgnoreCollider>();
    ignore->collider = a;
    ignore->targets = {b};
    // The fields have to be set before this call, because the pairs are applied when the component
    // starts.
    scene.Update();  // starts it

    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*a, *b));
    // The unlisted third collider is the control: ignoring must stay limited to the pair of a and
    // b.
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(*a, *c));
}

TEST_F(FrameworkTest, HitEventCallsTheBoundMethodsOfItsPhase) {
    auto* probe = scene.CreateGameObject("Probe").AddComponent<HitProbe>();
    auto* hit = scene.CreateGameObject("Hit").AddComponent<HitEvent>();
    // Only the exit phase is bound, so a final count of 1 also shows that the enter call reached
    // nothing.
    hit->HitExit = {{probe, "Hit"}};
    engine::Collision contact;

    hit->OnCollisionEnter(contact);
    hit->OnCollisionExit(contact);
    // The scheduler gets a frame before the count is read, so a call that is deferred to it is
    // included.
    scene.scheduler().RunFrame();
    EXPECT_EQ(probe->hits, 1);
}

}  // namespace
