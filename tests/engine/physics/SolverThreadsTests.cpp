#include "PhysicsFixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {
namespace {

/// Logs the collisions and trigger overlaps its object enters and leaves, with the step they came in.
struct ContactLog : Component {
    std::vector<std::string>* log = nullptr;
    const int* step = nullptr;
    void OnCollisionEnter(const Collision& c) override { Note("enter", c); }
    void OnCollisionExit(const Collision& c) override { Note("exit", c); }
    void OnTriggerEnter(Collider& other) override { Note("trigger enter", other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { Note("trigger exit", other.gameObject().name); }
    void Note(const char* what, const Collision& c) { Note(what, c.gameObject->name); }
    void Note(const char* what, const std::string& other) {
        log->push_back(std::to_string(*step) + " " + gameObject().name + " " + what + " " + other);
    }
};

/// Jointed capsule chains on a ground, far apart, leaning so that they fall, touch the ground,
/// drive and project their joints and break some; two chains lean on each other, and a kinematic
/// paddle sweeps through two others. Some chains are one object tree each (every link a child of
/// the one below), some stand side by side under one rack object, and boxes of two colliders
/// (compound shapes) drop among them. Midway part of a tree moves into another and a body goes.
/// Here and there a few bodies are pushed by constant forces, carry a trigger, or are edited
/// between steps (mass, drag, frozen axes, kinematic and back, teleported, moved by script): the
/// hand-over picks out those few among the many that changed nothing.
/// Enough of everything that every stage of the step has work for several threads.
class SolverThreadsTest : public PhysicsTest {
public:
    static constexpr int kChains = 120;
    static constexpr int kTreeChains = 30;
    static constexpr int kRackChains = 20;
    static constexpr int kLinks = 4;

    void Chain(float x, float lean, float z = 0, Transform* under = nullptr, bool tree = false) {
        Rigidbody* parent = nullptr;
        for (int i = 0; i < kLinks; ++i) {
            GameObject& go = scene.CreateGameObject("Link" + std::to_string(bodies.size()));
            if (tree && parent) go.transform().SetParent(&parent->transform());
            else if (under) go.transform().SetParent(under);
            go.transform().SetPosition({x + lean * float(i), 0.35f + 0.6f * float(i), z});
            auto* capsule = go.AddComponent<CapsuleCollider>();
            capsule->radius = 0.12f;
            capsule->height = 0.6f;
            auto* rb = go.AddComponent<Rigidbody>();
            rb->mass = 3;
            rb->sleepThreshold = 0;
            if (parent) {
                auto* joint = go.AddComponent<ConfigurableJoint>();
                joint->connectedBody = parent;
                joint->anchor = {0, -0.3f, 0};
                joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJoint::Motion::Locked;
                joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJoint::Motion::Limited;
                joint->lowAngularXLimit.limit = -40;
                joint->highAngularXLimit.limit = 40;
                joint->angularYLimit.limit = 40;
                joint->angularZLimit.limit = 40;
                joint->rotationDriveMode = ConfigurableJoint::RotationDriveMode::Slerp;
                joint->slerpDrive.positionSpring = 300;
                joint->slerpDrive.positionDamper = 10;
                joint->slerpDrive.maximumForce = 200;
                joint->projectionMode = ConfigurableJoint::ProjectionMode::PositionAndRotation;
                // Some joints give way under the paddle's push or the fall.
                if (i == 2) joint->breakForce = 150;
            }
            if (i == 0) Log(go);
            bodies.push_back(rb);
            transforms.push_back(&go.transform());
            parent = rb;
        }
    }

    /// A box body made of two child box colliders, dropped from `height`.
    void TwoPartBox(float x, float height) {
        GameObject& go = scene.CreateGameObject("Pair" + std::to_string(bodies.size()));
        go.transform().SetPosition({x, height, 0.8f});
        for (float side : {-0.2f, 0.2f}) {
            GameObject& part = scene.CreateGameObject("Part");
            part.transform().SetParent(&go.transform());
            part.transform().SetLocalPosition({side, 0, 0});
            part.AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        }
        auto* rb = go.AddComponent<Rigidbody>();
        rb->sleepThreshold = 0;
        Log(go);
        bodies.push_back(rb);
        transforms.push_back(&go.transform());
    }

    void Log(GameObject& go) {
        auto* log = go.AddComponent<ContactLog>();
        log->log = &contacts;
        log->step = &step;
    }

    /// Every body's pose after `steps` steps solved on `threads` threads, as raw floats.
    std::vector<float> Run(int threads, int steps = 40) {
        Physics::solverThreads = threads;
        Ground().size = {1000, 1, 40};
        for (int c = 0; c < kChains; ++c) Chain(float(c) * 3.0f, c % 3 == 0 ? 0.04f : -0.02f);
        Chain(float(kChains) * 3.0f - 0.05f, 0.0f);  // leans on the last one through its fall
        Transform& rack = scene.CreateGameObject("Rack").transform();
        rack.SetPosition({0, 0, -6});
        for (int c = 0; c < kRackChains; ++c) Chain(float(c) * 3.0f, c % 2 ? 0.05f : -0.03f, -6, &rack);
        for (int c = 0; c < kTreeChains; ++c) Chain(float(c) * 3.0f, c % 2 ? -0.05f : 0.03f, 6, nullptr, true);
        // The second link of the first tree, and the foot of the second.
        Transform& firstTreeLink = bodies[size_t(kChains + 1 + kRackChains) * kLinks + 1]->transform();
        Transform& secondTreeFoot = bodies[size_t(kChains + 2 + kRackChains) * kLinks]->transform();
        for (int b = 0; b < 40; ++b) TwoPartBox(float(b) * 3.0f + 1.5f, 0.4f + 0.02f * float(b % 5));
        Rigidbody& paddle = Box({-1.5f, 0.5f, 0}, {0.3f, 1, 1}, 1, "Paddle");
        paddle.isKinematic = true;
        for (size_t b = 3; b < size_t(kChains * kLinks); b += 37) {
            auto* push = bodies[b]->gameObject().AddComponent<ConstantForce>();
            push->force = {0.5f, 0, 0};
            push->relativeForce = {0, 0, 0.4f};
            push->relativeTorque = {0.05f, 0, 0};
        }
        // Small triggers riding on links (one the paddle pushes): queries find them where their bodies are.
        std::vector<std::pair<SphereCollider*, Vector3>> sensors;
        for (size_t b : {size_t(1), size_t(kLinks * 7 + 3), size_t(kLinks * 9 + 3)}) {
            GameObject& sensor = scene.CreateGameObject("Sensor" + std::to_string(b));
            sensor.transform().SetParent(&bodies[b]->transform(), false);
            auto* shape = sensor.AddComponent<SphereCollider>();
            shape->radius = 0.05f;
            shape->isTrigger = true;
            sensors.emplace_back(shape, sensor.transform().position());
        }
        // Edits between steps, one body each, spread over the list: body, step, what.
        auto edit = [&](size_t b, int at) {
            Rigidbody* rb = bodies[b];
            if (!rb) return;
            switch (b % 6) {
            case 0: rb->mass = at < steps / 2 ? 6.0f : 2.0f; break;
            case 1: rb->drag = 2; rb->angularDrag = 1; break;
            case 2: rb->constraints = Rigidbody::FreezeRotationZ; break;
            case 3: rb->isKinematic = !rb->isKinematic; break;
            case 4: rb->transform().SetPosition(rb->transform().position() + Vector3{0, 0.05f, 0}); break;
            case 5: rb->MovePosition(rb->position() + Vector3{0.02f, 0, 0}); break;
            }
        };
        std::vector<float> poses;
        for (step = 0; step < steps; ++step) {
            paddle.MovePosition({-1.5f + 0.1f * float(std::min(step, 40)), 0.5f, 0});
            if (step % 5 == 3)
                for (size_t b = size_t(step) * 7 % 60; b < bodies.size(); b += 61) edit(b, step);
            if (step == steps / 2) {
                firstTreeLink.SetParent(&secondTreeFoot);  // into another tree, as deep as it was
                Object::Destroy(bodies[5]);
                bodies[5] = nullptr;
            }
            Step();
        }
        for (auto& [sensor, start] : sensors) {
            const Vector3 at = sensor->transform().position();
            sensorTravel = std::max(sensorTravel, (at - start).magnitude());
            const std::vector<Collider*> found = Physics::OverlapSphere(at, 0.01f);
            const bool there = std::find(found.begin(), found.end(), sensor) != found.end();
            contacts.push_back(sensor->gameObject().name + (there ? " found" : " missing"));
        }
        for (Rigidbody* rb : bodies)
            if (rb && rb->GetComponent<ConfigurableJoint>()) ++jointsLeft;
        for (Transform* t : transforms) {
            Vector3 p = t->position();
            Quaternion q = t->rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return poses;
    }

    std::vector<Rigidbody*> bodies;  ///< null once destroyed
    std::vector<Transform*> transforms;
    int jointsLeft = 0;
    float sensorTravel = 0;  ///< the farthest a trigger went with its body
    int step = 0;
    std::vector<std::string> contacts;
};

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

/// One world per run, as the level replays build theirs afresh.
struct FreshWorld : SolverThreadsTest {
    void TestBody() override {}
};

TEST(SolverThreads, EveryThreadCountGivesTheSerialResultBitForBit) {
    using T = SolverThreadsTest;
    std::vector<float> serial;
    std::vector<std::string> serialContacts;
    {
        FreshWorld f;
        serial = f.Run(1);
        serialContacts = f.contacts;
        // The chains did move (tops start at 2.15 m): equal results of a world at rest would prove nothing.
        int falling = 0;
        for (size_t b = T::kLinks - 1; b < size_t(T::kChains * T::kLinks); b += T::kLinks) falling += serial[b * 7 + 1] < 2.0f;
        ASSERT_GT(falling, T::kChains / 4);
        // ...and some joints broke, others held.
        ASSERT_LT(f.jointsLeft, (T::kChains + 1 + T::kRackChains + T::kTreeChains) * (T::kLinks - 1));
        ASSERT_GT(f.jointsLeft, 0);
        // The two-collider boxes landed (their contacts are found on the stepping thread).
        ASSERT_TRUE(std::any_of(serialContacts.begin(), serialContacts.end(),
                                [](const std::string& c) { return c.find("Pair") != std::string::npos; }));
        // Queries find the triggers where their bodies took them, one of them well away from its start.
        EXPECT_GT(f.sensorTravel, 0.2f);
        ASSERT_TRUE(std::none_of(serialContacts.begin(), serialContacts.end(),
                                 [](const std::string& c) { return c.find("missing") != std::string::npos; }));
    }
    for (int threads : {1, 2, 4, 4, 7}) {
        FreshWorld f;
        EXPECT_TRUE(SameBits(f.Run(threads), serial)) << threads << " threads";
        // Collision callbacks come on the stepping thread, in the same order.
        EXPECT_EQ(f.contacts, serialContacts) << threads << " threads";
    }
}

} // namespace
} // namespace physics_test
