#include "ParticleFixture.h"

namespace particles_test {
namespace {

/// Largest distance of any particle from where the rest shape, fitted now, puts it.
float ShapeError(const ParticleTest& t, const SoftBody& body, const std::vector<Vector3>& rest) {
    float worst = 0;
    for (int i = 0; i < body.actorParticleCount(); ++i) {
        Vector3 goal = body.center() + body.rotation() * rest[size_t(i)];
        worst = std::max(worst, Vector3::Distance(goal, t.solver->GetParticlePosition(body.firstParticle() + i)));
    }
    return worst;
}

TEST_F(ParticleTest, ASoftBodyWobblesBackToItsShapeOrKeepsADentWithPlasticity) {
    Wall({0, -0.5f, 0}, {20, 1, 20});
    struct Case { float plasticity; bool recovers; } cases[] = {{0, true}, {0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plasticity);
        GameObject& go = Child("Soft", {c.plasticity * 10, 1, 0});
        auto* body = go.AddComponent<SoftBody>();
        body->resolution = 4;
        body->stiffness = 0.3f;
        body->plasticity = c.plasticity;
        body->plasticYield = 0.05f;
        Step(1);
        ASSERT_EQ(body->actorParticleCount(), 64);
        std::vector<Vector3> rest;
        for (int i = 0; i < 64; ++i) rest.push_back(Particle(*body, i) - body->center());
        // Squash it flat in one step: the top half pushed down hard.
        for (int i = 0; i < 64; ++i)
            if (rest[size_t(i)].y > 0) solver->SetExternalForce(body->firstParticle() + i, {0, -400, 0});
        Step(1);
        EXPECT_GT(ShapeError(*this, *body, rest), 0.1f);
        Step(250);
        if (c.recovers) EXPECT_LT(ShapeError(*this, *body, rest), 0.03f);
        else EXPECT_GT(ShapeError(*this, *body, rest), 0.08f);
        // Resting on the ground, not in it.
        float lowest = 10;
        for (int i = 0; i < 64; ++i) lowest = std::min(lowest, Particle(*body, i).y);
        EXPECT_NEAR(lowest, solver->GetRadius(body->firstParticle()), 0.03f);
        std::vector<Vector3> surface;
        body->GetSurface(surface);
        EXPECT_EQ(surface.size(), size_t(6 * 16));
    }
}

TEST_F(ParticleTest, ASoftBodyPushesARigidBodyThatLandsOnIt) {
    Wall({0, -0.5f, 0}, {20, 1, 20});
    GameObject& go = Child("Soft", {0, 0.5f, 0});
    auto* body = go.AddComponent<SoftBody>();
    body->resolution = 4;
    body->stiffness = 0.8f;
    body->mass = 5;
    Rigidbody& ball = Ball({0, 2, 0}, 0.25f, 0.5f);
    ball.gameObject().AddComponent<ParticleCollider>();
    Step(150);
    // It rests on top of the block instead of falling through it.
    EXPECT_NEAR(ball.position().y, 1 + 0.25f, 0.12f);
}

} // namespace
} // namespace particles_test
