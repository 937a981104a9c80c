#include "PhysicsFixture.h"

#include <string>

namespace physics_test {
namespace {

using Mode = Rigidbody::CollisionDetection;

/// A thin static wall across the x axis whose near face is at x = 2, and bodies thrown at it
/// without gravity from the origin; a body that passes through it in one step ends up beyond x = 2.
class ThrownAtAThinWall : public PhysicsTest {
protected:
    static constexpr float kNearFace = 2;
    static constexpr float kThickness = 0.1f;  // a plank wall or a thin ledge

    void Wall() {
        GameObject& go = scene.CreateGameObject("Wall");
        go.transform().SetPosition({kNearFace + kThickness / 2, 0, 0});
        go.AddComponent<BoxCollider>()->size = {kThickness, 6, 6};
    }

    /// Throws `body` at the wall at `speed` and returns the farthest x its centre reached.
    float Throw(Rigidbody& body, float speed, Mode mode, Vector3 spin = {}) {
        body.useGravity = false;
        body.collisionDetectionMode = mode;
        body.SetVelocity({speed, 0, 0});
        body.SetAngularVelocity(spin);
        float farthest = body.transform().position().x;
        for (int i = 0; i < 40; ++i) {
            Step();
            farthest = std::max(farthest, body.transform().position().x);
        }
        return farthest;
    }

    Rigidbody& Limb(float radius, float length) {
        GameObject& go = scene.CreateGameObject("Limb");
        auto* capsule = go.AddComponent<CapsuleCollider>();
        capsule->radius = radius;
        capsule->height = length;
        capsule->direction = CapsuleCollider::Z;
        auto* rb = go.AddComponent<Rigidbody>();
        rb->mass = 1.6f;
        rb->maxAngularVelocity = 50;
        return *rb;
    }
};

enum class Thrown { Hand, Forearm, ForearmEndFirst, FlatBoard };

/// One throw of the table below: a body, its speed and spin.
struct ThrowCase {
    const char* name;
    Thrown thrown;
    float speed;
    Vector3 spin;
};

void PrintTo(const ThrowCase& c, std::ostream* out) { *out << c.name; }

class FastContinuousBody : public ThrownAtAThinWall, public ::testing::WithParamInterface<ThrowCase> {
protected:
    Rigidbody& Make(Thrown thrown) {
        switch (thrown) {
        case Thrown::Hand: return Ball({}, 0.05f, 0.6f);
        case Thrown::Forearm: return Limb(0.05f, 0.3f);
        case Thrown::ForearmEndFirst: {
            Rigidbody& limb = Limb(0.05f, 0.3f);
            limb.transform().SetEulerAngles({0, 90, 0});
            return limb;
        }
        case Thrown::FlatBoard: break;
        }
        return Box({}, {0.03f, 0.6f, 0.6f}, 2);
    }
};

TEST_P(FastContinuousBody, StopsOnTheNearSideOfAThinWall) {
    const ThrowCase& c = GetParam();
    Wall();
    Rigidbody& body = Make(c.thrown);
    const float farthest = Throw(body, c.speed, Mode::Continuous, c.spin);
    EXPECT_LT(farthest, kNearFace);
    EXPECT_GT(farthest, kNearFace - 0.35f) << "it should have come up to the wall";
}

// Thrown ragdoll parts reach 30 m/s from a fall and well over 100 m/s when a finger drags a
// falling body down; a hand is a ball of 5 cm, a forearm a capsule of that radius. The flat
// board is thin across its face and wide along it: sized by its bounding sphere its sweep would
// start only beyond a step of 0.2 m, which already carries it through the wall.
const ThrowCase kThrows[] = {
    {"HandAt30", Thrown::Hand, 30, {}},
    {"HandAt120", Thrown::Hand, 120, {}},
    {"HandAt200", Thrown::Hand, 200, {}},
    {"TumblingForearmAt60", Thrown::Forearm, 60, {0, 30, 0}},
    {"ForearmEndFirstAt150", Thrown::ForearmEndFirst, 150, {}},
    {"FlatBoardAt12", Thrown::FlatBoard, 12, {}},
};
INSTANTIATE_TEST_SUITE_P(Throws, FastContinuousBody, ::testing::ValuesIn(kThrows),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

TEST_F(ThrownAtAThinWall, ADiscreteBodyPassesThroughWhereAContinuousOneStops) {
    // The fixture shows the fault the setting is for: the same throw without it goes through.
    Wall();
    Rigidbody& discrete = Ball({0, 0, -1}, 0.05f, 0.6f, "Discrete");
    Rigidbody& continuous = Ball({0, 0, 1}, 0.05f, 0.6f, "Continuous");
    for (Rigidbody* body : {&discrete, &continuous}) {
        body->useGravity = false;
        body->SetVelocity({60, 0, 0});
    }
    continuous.collisionDetectionMode = Mode::Continuous;
    Step(40);
    EXPECT_GT(discrete.transform().position().x, kNearFace + kThickness);
    EXPECT_LT(continuous.transform().position().x, kNearFace);
}

TEST_F(ThrownAtAThinWall, SwitchingToContinuousAndResizingTakeEffectInFlight) {
    Wall();
    Rigidbody& ball = Ball({}, 0.5f, 0.6f);
    ball.collisionDetectionMode = Mode::Discrete;
    Step();
    // Shrunk to a hand and switched over after it joined the world: the sweep is sized anew.
    ball.GetComponent<SphereCollider>()->radius = 0.05f;
    EXPECT_LT(Throw(ball, 120, Mode::Continuous), kNearFace);
}

} // namespace
} // namespace physics_test
