#include "PhysicsFixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/physics/ConfigurableJoint.h"

namespace physics_test {
namespace {

/// Jointed capsule chains on a ground, far apart, leaning so that they fall, touch the ground,
/// drive and project their joints and break some; two chains lean on each other, and a kinematic
/// paddle sweeps through two others. Enough chains that every stage of the step has work for
/// several threads.
class SolverThreadsTest : public PhysicsTest {
public:
    static constexpr int kChains = 120;
    static constexpr int kLinks = 4;

    void Chain(float x, float lean) {
        Rigidbody* parent = nullptr;
        for (int i = 0; i < kLinks; ++i) {
            GameObject& go = scene.CreateGameObject("Link");
            go.transform().SetPosition({x + lean * float(i), 0.35f + 0.6f * float(i), 0});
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
            bodies.push_back(rb);
            parent = rb;
        }
    }

    /// Every body's pose after `steps` steps solved on `threads` threads, as raw floats.
    std::vector<float> Run(int threads, int steps = 40) {
        Physics::solverThreads = threads;
        Ground().size = {1000, 1, 40};
        for (int c = 0; c < kChains; ++c) Chain(float(c) * 3.0f, c % 3 == 0 ? 0.04f : -0.02f);
        Chain(float(kChains) * 3.0f - 0.05f, 0.0f);  // leans on the last one through its fall
        Rigidbody& paddle = Box({-1.5f, 0.5f, 0}, {0.3f, 1, 1}, 1, "Paddle");
        paddle.isKinematic = true;
        std::vector<float> poses;
        for (int s = 0; s < steps; ++s) {
            paddle.MovePosition({-1.5f + 0.1f * float(std::min(s, 40)), 0.5f, 0});
            Step();
        }
        for (Rigidbody* rb : bodies) {
            if (rb->GetComponent<ConfigurableJoint>()) ++jointsLeft;
            Vector3 p = rb->transform().position();
            Quaternion q = rb->transform().rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return poses;
    }

    std::vector<Rigidbody*> bodies;
    int jointsLeft = 0;
};

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

/// One world per run, as the level replays build theirs afresh.
struct FreshWorld : SolverThreadsTest {
    void TestBody() override {}
};

TEST(SolverThreads, EveryThreadCountGivesTheSerialResultBitForBit) {
    std::vector<float> serial;
    {
        FreshWorld f;
        serial = f.Run(1);
        // The chains did move (tops start at 2.15 m): equal results of a world at rest would prove nothing.
        int falling = 0;
        for (size_t b = SolverThreadsTest::kLinks - 1; b < f.bodies.size(); b += SolverThreadsTest::kLinks) falling += serial[b * 7 + 1] < 2.0f;
        ASSERT_GT(falling, SolverThreadsTest::kChains / 4);
        // ...and some joints broke, others held.
        ASSERT_LT(f.jointsLeft, (SolverThreadsTest::kChains + 1) * (SolverThreadsTest::kLinks - 1));
        ASSERT_GT(f.jointsLeft, 0);
    }
    for (int threads : {1, 2, 4, 4, 7}) {
        FreshWorld f;
        EXPECT_TRUE(SameBits(f.Run(threads), serial)) << threads << " threads";
    }
}

} // namespace
} // namespace physics_test
