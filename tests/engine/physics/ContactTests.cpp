/*
 * Checks what collision callbacks report, whom they reach and in which order, and that handlers
 * can destroy objects while callbacks are being delivered. Recorder and wrecker components are
 * attached before stepping, and the tests read their counters, copied contact data or object
 * references afterwards. Drop heights are chosen so that the landing falls inside the stepped time
 * at 0.02 s per step. The last test follows a body's sleep state instead of its callbacks.
 */
#include "PhysicsFixture.h"

#include <string>
#include <vector>

namespace physics_test {
namespace {

/// Records collision callbacks of its object, in order, into a shared log.
struct ContactRecorder : Component {
    // Optional and not owned. Several recorders may share one log, which then shows the order of
    // callbacks across objects.
    std::vector<std::string>* log = nullptr;
    int enters = 0, stays = 0, exits = 0;
    Collision firstEnter;
    std::vector<ContactPoint> firstPoints;
    void OnCollisionEnter(const Collision& c) override {
        // Only the first contact is kept, so a later bounce can't overwrite the impact values
        // being tested.
        if (enters++ == 0) {
            firstEnter = c;
            // The points get a vector of their own, so tests can read them after the callback has
            // returned without going through the collision's contacts.
            firstPoints.assign(c.contacts.begin(), c.contacts.end());
        }
        if (log) log->push_back(name() + " enter " + c.gameObject->name);
    }
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnCollisionExit(const Collision& c) override {
        ++exits;
        if (log) log->push_back(name() + " exit " + c.gameObject->name);
    }
};

TEST_F(PhysicsTest, CollisionReportsImpactVelocityImpulseAndPoints) {
    BoxCollider& ground = Ground();
    auto* groundRecorder = ground.gameObject().AddComponent<ContactRecorder>();
    Rigidbody& ball = Ball({0, 5.25f, 0}, 0.25f, 2);  // lands at about sqrt(2·9.81·5) = 9.9 m/s
    auto* recorder = ball.gameObject().AddComponent<ContactRecorder>();
    Step(100);
    // Fatal on failure, as the checks below mean nothing if no contact was recorded.
    ASSERT_EQ(recorder->enters, 1);
    const Collision& hit = recorder->firstEnter;
    EXPECT_EQ(hit.gameObject, &ground.gameObject());
    EXPECT_EQ(hit.collider, &ground);
    // The ground has a collider but no body, so the other side's rigidbody is null.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.relativeVelocity.y, 9.9f, 0.3f);  // the ground rushing up at the ball
    // The ground stops 2 kg at 9.9 m/s (plus one step of gravity): an upward impulse of about 20.
    EXPECT_NEAR(hit.impulse.y, 2 * 9.9f, 1.5f);
    ASSERT_FALSE(recorder->firstPoints.empty());
    EXPECT_NEAR(recorder->firstPoints[0].normal.y, 1, 1e-3f);
    EXPECT_NEAR(recorder->firstPoints[0].point.y, 0, 0.05f);
    EXPECT_EQ(recorder->firstPoints[0].thisCollider, ball.GetComponent<Collider>());
    // The 5 m fall takes about 1.01 s, or 51 steps, which leaves some 49 steps of resting contact.
    EXPECT_GT(recorder->stays, 40);
    // The static side hears the same contact, seen from its side.
    ASSERT_EQ(groundRecorder->enters, 1);
    EXPECT_EQ(groundRecorder->firstEnter.rigidbody, &ball);
    // Each side gets the impulse that acted on itself, so the two are equal and opposite, and so
    // are the normals.
    EXPECT_NEAR(groundRecorder->firstEnter.impulse.y, -hit.impulse.y, 1e-3f);
    EXPECT_NEAR(groundRecorder->firstPoints[0].normal.y, -1, 1e-3f);

    ball.SetVelocity({0, 5, 0});
    // At 5 m/s the ball rises almost half a metre in these 0.1 s, enough to end the contact and
    // too short to land again.
    Step(5);
    EXPECT_EQ(recorder->exits, 1);
    EXPECT_EQ(groundRecorder->exits, 1);
}

TEST_F(PhysicsTest, CallbacksReachTheBodyObjectAndTheChildColliderObject) {
    Ground();
    GameObject& root = scene.CreateGameObject("Root");
    root.transform().SetPosition({0, 1, 0});
    GameObject& foot = scene.CreateGameObject("Foot", &root.transform());
    foot.AddComponent<SphereCollider>()->radius = 0.3f;
    root.AddComponent<Rigidbody>();
    auto* onRoot = root.AddComponent<ContactRecorder>();
    auto* onFoot = foot.AddComponent<ContactRecorder>();
    Step(60);
    // The root has no collider of its own. It hears of the contact because it holds the body, and
    // the foot because it holds the collider.
    EXPECT_EQ(onRoot->enters, 1);
    EXPECT_EQ(onFoot->enters, 1);
    EXPECT_EQ(onRoot->firstEnter.thisCollider, foot.GetComponent<Collider>());
}

TEST_F(PhysicsTest, ContactCallbacksComeInRegistrationOrder) {
    Ground();
    std::vector<std::string> log;
    for (const char* name : {"A", "B", "C"}) {
        // The name also sets the place: A, B and C stand at x = 0, 2 and 4, so the boxes never
        // touch each other. All have the same 0.1 m to fall and land in the same step, which
        // leaves only registration order to sort them.
        Rigidbody& box = Box({float(name[0] - 'A') * 2, 0.6f, 0}, {1, 1, 1}, 1, name);
        box.gameObject().AddComponent<ContactRecorder>()->log = &log;
    }
    Step(10);
    EXPECT_EQ(log, (std::vector<std::string>{"A enter Ground", "B enter Ground", "C enter Ground"}));
}

/// Destroys objects from inside the callbacks.
struct Wrecker : Component {
    // Destroyed at the first collision, then forgotten. It may be the object this component sits
    // on.
    GameObject* victim = nullptr;
    bool immediate = true;
    int calls = 0;
    void OnCollisionEnter(const Collision& c) override {
        ++calls;
        if (victim) {
            GameObject* v = victim;
            // Cleared before the destroy call, because destroying its own object also destroys
            // this component, and no member may be touched after that.
            victim = nullptr;
            if (immediate) Object::DestroyImmediate(v);
            else Object::Destroy(v);
        }
        (void)c;
    }
    void OnTriggerEnter(Collider& other) override { Object::DestroyImmediate(&other.gameObject()); }
};

TEST_F(PhysicsTest, HandlersMayDestroyObjectsDuringDispatch) {
    BoxCollider& ground = Ground();
    // Both boxes land in the same step. The ground hears of the first box first and destroys the
    // second box then; the first box destroys itself when it hears of the ground.
    Rigidbody& first = Box({0, 0.6f, 0}, {1, 1, 1}, 1, "First");
    Rigidbody& second = Box({3, 0.6f, 0}, {1, 1, 1}, 1, "Second");
    ground.gameObject().AddComponent<Wrecker>()->victim = &second.gameObject();
    first.gameObject().AddComponent<Wrecker>()->victim = &first.gameObject();
    // Has no victim. It is there so that a pending callback's receiver disappears along with the
    // second box.
    auto* secondWrecker = second.gameObject().AddComponent<Wrecker>();
    // These references compare equal to null once their object is destroyed, whereas a plain
    // pointer would dangle and couldn't be checked.
    Ref<GameObject> firstRef = &first.gameObject(), secondRef = &second.gameObject();
    Ref<Wrecker> secondWreckerRef = secondWrecker;
    Step(10);
    EXPECT_EQ(firstRef, nullptr);
    EXPECT_EQ(secondRef, nullptr);
    EXPECT_EQ(secondWreckerRef, nullptr);
    // Deferred destroys from a handler, and a trigger that destroys what enters it.
    Rigidbody& late = Box({-3, 0.6f, 0}, {1, 1, 1}, 1, "Late");
    auto* lateWrecker = late.gameObject().AddComponent<Wrecker>();
    lateWrecker->victim = &late.gameObject();
    lateWrecker->immediate = false;
    Ref<GameObject> lateRef = &late.gameObject();
    GameObject& pit = scene.CreateGameObject("Pit");
    pit.transform().SetPosition({10, 1, 0});
    auto* box = pit.AddComponent<BoxCollider>();
    box->isTrigger = true;
    // The pit reaches up to y = 2.5 and the ball's underside starts at 3.7, so it enters after
    // about 0.5 s, or 25 of the 60 steps.
    box->size = {3, 3, 3};
    pit.AddComponent<Wrecker>();
    Rigidbody& faller = Ball({10, 4, 0}, 0.3f);
    Ref<GameObject> fallerRef = &faller.gameObject();
    Step(60);
    EXPECT_EQ(lateRef, nullptr);
    EXPECT_EQ(fallerRef, nullptr);
    // Nothing is asserted here: the world just has to keep stepping once the destroyed bodies are
    // gone.
    Step(10);
}

TEST_F(PhysicsTest, SleepingBodiesWakeWhenHitOrPushed) {
    Ground();
    Rigidbody& box = Box({0, 0.5f, 0});
    Step(200);
    EXPECT_TRUE(box.IsSleeping());
    box.AddForce({0, 0, 5}, Rigidbody::ForceMode::VelocityChange);
    // Checked before any step, since the push itself must wake the body.
    EXPECT_FALSE(box.IsSleeping());
    Step(100);
    EXPECT_GT(box.transform().position().z, 0.5f);
    Step(200);
    EXPECT_TRUE(box.IsSleeping());
    // The offsets come to 0.5, so the ball drops over the edge of wherever the box came to rest.
    // It falls 1.5 m in about 0.55 s, or 28 steps, and the check at step 40 comes before the box
    // can settle again.
    Rigidbody& ball = Ball({0, 3, 1.5f + box.transform().position().z - 1.0f}, 0.5f, 5);
    (void)ball;
    Step(40);
    EXPECT_FALSE(box.IsSleeping());
}

} // namespace
} // namespace physics_test
