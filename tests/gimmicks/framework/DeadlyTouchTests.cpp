/*
 * Checks the level events that kill a ragdoll through touch. Starting the level makes an event put
 * RigidbodyEvent watchers on the first ragdoll's parts, or on the phone in the bathroom case;
 * tests fetch a watcher and feed it contact records, and the event behind it places effects or
 * breaks the ragdoll. Event fields therefore have to be set before StartLevel, and watchers
 * fetched after it. What counts as deadly is decided by the exact name of the touched object. One
 * test lets real physics produce the contacts instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/LevelRig.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/framework/LevelEventBathroom.h"
#include "gimmicks/framework/LevelEventNagura.h"
#include "gimmicks/framework/LevelEventSocket.h"
#include "gimmicks/framework/RigidbodyEvent.h"
#include "gimmicks/framework/TouchDeath.h"

using engine::Vector3;

namespace {

class DeadlyTouchTest : public level_rig::LevelRig {
protected:
    ActiveRagdoll* first = nullptr;
    ActiveRagdoll* second = nullptr;
    engine::GameObject* setBreak = nullptr;
    engine::GameObject* ground = nullptr;
    // Held by the fixture so that the points outlive Contact(), whose record is used after it
    // returns. Each call overwrites them, so pass a record on before building the next.
    std::vector<engine::ContactPoint> points;

    // Both boxes lie well below the ragdolls, so they serve as names and colliders for hand-made
    // contacts. First is added before Second, and the tests expect only First to be watched.
    void SetUp() override {
        LevelRig::SetUp();
        first = AddRagdoll("First", {-1, 0, 0});
        second = AddRagdoll("Second", {1, 0, 0});
        setBreak = &AddBox("SetBreak", {0, -3, 0}, {1, 1, 1});
        ground = &AddBox("Ground", {0, -5, 0}, {10, 1, 1});
    }

    template <class T>
    T* AddEvent() {
        engine::GameObject& object = scene.CreateGameObject("Event", &level->transform());
        return object.AddComponent<T>();
    }

    /// The watcher an event put on a part (the last one added there).
    static RigidbodyEvent* Watcher(const ActiveRagdollJoint& part) {
        // A part may carry several watchers, and the newest belongs to the event under test. Null
        // means that no event watches the part.
        auto watchers = part.rigidbody->gameObject().GetComponents<RigidbodyEvent>();
        return watchers.empty() ? nullptr : watchers.back();
    }

    /// A contact record with `other`, as the physics step hands it to a part.
    engine::Collision Contact(engine::GameObject& other, Vector3 point = {}) {
        points.assign(1, engine::ContactPoint{});
        points[0].point = point;
        engine::Collision c;
        c.gameObject = &other;
        c.transform = &other.transform();
        c.collider = other.GetComponent<engine::Collider>();
        c.contacts = points;
        return c;
    }
    // The end of a contact carries no points, so a handler must not read a position from it.
    engine::Collision Ended(engine::GameObject& other) {
        engine::Collision c = Contact(other);
        c.contacts = {};
        return c;
    }

    static int Broken(const ActiveRagdoll& ragdoll) { return ragdoll.BrokenCount(); }
    // Counts the physical joints still in place, which is separate from the parts marked as
    // broken: after a kill Broken is 3 and this is 0.
    static int Joints(const ActiveRagdoll& ragdoll) {
        int count = 0;
        for (auto& j : ragdoll.joints) count += j->joint ? 1 : 0;
        return count;
    }
    // Inactive children are skipped, so a hidden template is not taken for a placed effect. The
    // tests read index 1 as the second effect placed.
    std::vector<engine::Transform*> Effects(const engine::Component& event) const {
        std::vector<engine::Transform*> copies;
        for (engine::Transform* child : event.transform().children())
            if (child->gameObject().activeSelf()) copies.push_back(child);
        return copies;
    }
    engine::GameObject& AddEffectPrefab(EffectLevelEvent& event) {
        // The prefab hangs under the level and not under the event, which keeps it out of
        // Effects().
        engine::GameObject& prefab = scene.CreateGameObject("Spark", &level->transform());
        event.effectPrefab = &prefab;
        return prefab;
    }
};

TEST_F(DeadlyTouchTest, TouchDeathKillsOnlyWhenTheDeadlyContactEnds) {
    AddEvent<TouchDeath>();
    StartLevel();
    RigidbodyEvent* arm = Watcher(*first->joints[2]);
    ASSERT_NE(arm, nullptr);

    arm->OnCollisionEnter(Contact(*setBreak));
    arm->OnCollisionStay(Contact(*setBreak));
    EXPECT_EQ(Broken(*first), 0) << "resting on the deadly object is safe";

    arm->OnCollisionExit(Ended(*setBreak));
    EXPECT_EQ(Broken(*first), 3);
    EXPECT_EQ(Joints(*first), 0) << "every part comes loose in that same step";
    EXPECT_EQ(level->breakCount, 3);
    Step();
    EXPECT_TRUE(first->killed) << "the ragdoll counts its broken joints in its next step";
    EXPECT_FALSE(second->killed);

    // Every later deadly contact end breaks the (already broken) ragdoll again, twice here.
    Watcher(*first->joints[0])->OnCollisionExit(Ended(*setBreak));
    Watcher(*first->joints[1])->OnCollisionExit(Ended(*setBreak));
    // 3 from the kill and 3 for each of the two later contact ends make 9, because breaking a
    // broken part is still counted.
    EXPECT_EQ(level->breakCount, 3 + 2 * 3);
}

TEST_F(DeadlyTouchTest, AnObjectNamedAlmostSetBreakIsNotDeadly) {
    AddEvent<TouchDeath>();
    StartLevel();
    // Renamed after the level start, so the event has to compare the name when the contact
    // happens. An object remembered at the start would still kill here.
    setBreak->name = "SetBreak (1)";
    Watcher(*first->joints[1])->OnCollisionExit(Ended(*setBreak));
    EXPECT_EQ(Broken(*first), 0);
}

TEST_F(DeadlyTouchTest, OnlyTheFirstRagdollIsWatched) {
    AddEvent<TouchDeath>();
    StartLevel();
    for (auto& j : second->joints) EXPECT_EQ(Watcher(*j), nullptr);
    for (auto& j : first->joints) EXPECT_NE(Watcher(*j), nullptr);
}

TEST_F(DeadlyTouchTest, ARealDeadlyContactKillsWhenThePartLeavesIt) {
    engine::Physics::gravity = {0, -9.81f, 0};
    AddEvent<TouchDeath>();
    // Kinematic parts do not fall, so the second ragdoll stays put while the first one drops.
    for (auto& j : second->joints) j->rigidbody->isKinematic = true;
    // With a height of 1 the block's top is at y = -0.5, and with a width of 3 it spans x from
    // -2.5 to 0.5, under the first ragdoll at x = -1.
    setBreak->transform().SetPosition({-1, -1, 0});
    setBreak->GetComponent<engine::BoxCollider>()->size = {3, 1, 1};
    StartLevel();

    Step(100);  // the ragdoll drops onto the deadly block and lies there
    EXPECT_EQ(Broken(*first), 0);
    EXPECT_FALSE(first->killed);

    // Throws every part upward so that the physics step itself reports the contact ends. In 10
    // steps, 0.2 s, a free part rises about 1.4 units, enough to leave the block.
    for (auto& j : first->joints) j->rigidbody->SetVelocity({0, 8, 0});
    Step(10);
    EXPECT_EQ(Broken(*first), 3);
    EXPECT_TRUE(first->killed);
}

TEST_F(DeadlyTouchTest, NaguraPlacesOneEffectAtTheFirstDeadlyContactAndKillsAtItsEnd) {
    auto* event = AddEvent<LevelEventNagura>();
    engine::GameObject& prefab = AddEffectPrefab(*event);
    StartLevel();
    EXPECT_FALSE(prefab.activeSelf()) << "the effect object is only a template";
    RigidbodyEvent* head = Watcher(*first->joints[1]);

    head->OnCollisionEnter(Contact(*ground, {5, 5, 5}));
    EXPECT_TRUE(Effects(*event).empty()) << "the ground is not deadly";
    head->OnCollisionEnter(Contact(*setBreak, {1, 2, 0}));
    ASSERT_EQ(Effects(*event).size(), 1u);
    EXPECT_EQ(Effects(*event)[0]->position(), Vector3(1, 2, 0));
    EXPECT_EQ(Broken(*first), 0);

    // The updates give a repeating effect the chance to show itself; this event must still have
    // one afterwards.
    event->ManualUpdate();
    event->ManualUpdate();
    head->OnCollisionEnter(Contact(*setBreak, {3, 3, 0}));
    EXPECT_EQ(Effects(*event).size(), 1u) << "the effect starts once per level";

    head->OnCollisionExit(Ended(*setBreak));
    EXPECT_EQ(Broken(*first), 3);
}

// The spark position comes from the latest contact with anything, while the sparking itself is
// started by the deadly one. Killing still waits for that contact to end.
TEST_F(DeadlyTouchTest, SocketSparksEveryFifthOfASecondAtTheLatestContact) {
    auto* event = AddEvent<LevelEventSocket>();
    AddEffectPrefab(*event);
    StartLevel();
    RigidbodyEvent* arm = Watcher(*first->joints[2]);
    RigidbodyEvent* hips = Watcher(*first->joints[0]);

    arm->OnCollisionEnter(Contact(*setBreak, {1, 0, 0}));
    ASSERT_EQ(Effects(*event).size(), 1u);
    hips->OnCollisionStay(Contact(*ground, {4, -4, 0}));  // any contact moves the point, the ground too

    // ManualUpdate is called without a frame around it, so the time step is set by hand. Three
    // updates make 0.15 s, short of the 0.2 s interval; six make 0.3 s, past one interval but
    // short of a second, hence exactly one more spark.
    engine::Time::deltaTime = 0.05f;
    for (int frame = 0; frame < 3; ++frame) event->ManualUpdate();
    EXPECT_EQ(Effects(*event).size(), 1u) << "0.15 s: not yet";
    for (int frame = 0; frame < 3; ++frame) event->ManualUpdate();
    ASSERT_EQ(Effects(*event).size(), 2u) << "by 0.3 s";
    EXPECT_EQ(Effects(*event)[1]->position(), Vector3(4, -4, 0));
    EXPECT_EQ(Broken(*first), 0) << "sparks alone do not kill";

    arm->OnCollisionExit(Ended(*setBreak));
    EXPECT_EQ(Broken(*first), 3);
}

// Unlike the other events, this one kills on entry and does not wait for the contact to end. The
// near-identical name BreakCol2 must have no effect.
TEST_F(DeadlyTouchTest, BathroomKillsAtOnceWhenBreakColEntersThePhone) {
    auto* event = AddEvent<LevelEventBathroom>();
    AddEffectPrefab(*event);
    auto* phone = AddBody("Phone", {0, 2, 0}, false, false);
    engine::GameObject& ePos = scene.CreateGameObject("E_POS", &phone->transform());
    ePos.transform().SetLocalPosition({0, 0.5f, 0});
    event->phoneRB = phone;
    event->E_POS = &ePos.transform();
    engine::GameObject& water = AddBox("BreakCol", {0, 0, 0}, {1, 1, 1});
    engine::GameObject& other = AddBox("BreakCol2", {0, 0, 0}, {1, 1, 1});
    StartLevel();
    RigidbodyEvent* watcher = phone->GetComponent<RigidbodyEvent>();
    ASSERT_NE(watcher, nullptr);

    watcher->OnTriggerEnter(*other.GetComponent<engine::Collider>());
    EXPECT_EQ(Broken(*first), 0);
    EXPECT_TRUE(Effects(*event).empty());

    watcher->OnTriggerEnter(*water.GetComponent<engine::Collider>());
    EXPECT_EQ(Broken(*first), 3);
    ASSERT_EQ(Effects(*event).size(), 1u);
    // The phone's height of 2 plus the local offset of 0.5 gives 2.5.
    EXPECT_EQ(Effects(*event)[0]->position(), Vector3(0, 2.5f, 0));

    // Moving the phone carries its child E_POS along, so the next effect must appear at x = 2 and
    // not at the place of the first.
    phone->transform().SetPosition({2, 2, 0});
    watcher->OnTriggerStay(*other.GetComponent<engine::Collider>());
    engine::Time::deltaTime = 0.25f;
    event->ManualUpdate();
    // Two updates of 0.25 s add exactly one effect to the one placed on entry.
    event->ManualUpdate();
    ASSERT_EQ(Effects(*event).size(), 2u);
    EXPECT_EQ(Effects(*event)[1]->position(), Vector3(2, 2.5f, 0));
}

TEST_F(DeadlyTouchTest, WatchersOutlivingTheirEventDoNothing) {
    auto* event = AddEvent<TouchDeath>();
    StartLevel();
    RigidbodyEvent* arm = Watcher(*first->joints[2]);
    // Only the event goes; its watchers stay on the ragdoll's parts with their handlers set. A
    // handler therefore has to notice that its event is gone before using it.
    engine::Object::DestroyImmediate(&event->gameObject());
    arm->OnCollisionExit(Ended(*setBreak));
    EXPECT_EQ(Broken(*first), 0);
}

}  // namespace
