/*
 * Simulates ropes in a real scene and compares them with simple mechanics: hanging weight, free
 * fall, pendulum swing and momentum. Tests build objects through the fixture, step the simulation,
 * then read positions, forces and events back from the solver. Particle indices are read only
 * after at least one step. Others cover what happens when things go wrong or change midway: torn
 * elements, removed actors, rejected settings and NaN positions.
 */
#include "ParticleFixture.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/Template.h"

namespace particles_test {
namespace {

// Sums the gaps between neighbouring particles, so it measures the rope along its path, stretch
// included. Fewer than two particles give 0.
float RopeLength(const ParticleTest& t, const ParticleRope& rope) {
    float length = 0;
    for (int i = 0; i + 1 < rope.actorParticleCount(); ++i)
        length += Vector3::Distance(t.solver->GetParticlePosition(rope.firstParticle() + i),
                                    t.solver->GetParticlePosition(rope.firstParticle() + i + 1));
    return length;
}

TEST_F(ParticleTest, ARopeHangsAtRestAtItsLength) {
    // Laid out sideways, it swings down and settles under its anchor.
    solver->damping = 2;
    // The rope is 2 m long and starts level with its anchor, so at rest its end should be at 5 - 2
    // = 3. 400 steps give it 8 seconds to lose its swing.
    ParticleRope& rope = HangingRope({0, 5, 0}, {2, 5, 0}, 16);
    Step(400);
    ASSERT_EQ(rope.actorParticleCount(), 16);
    Vector3 bottom = Particle(rope, 15);
    EXPECT_NEAR(bottom.x, 0, 0.05f);
    EXPECT_NEAR(bottom.y, 3, 0.04f);  // within 2% of its 2 m
    EXPECT_NEAR(RopeLength(*this, rope), 2, 0.04f);
    EXPECT_LT(solver->GetVelocity(rope.firstParticle() + 15).magnitude(), 0.05f);
    // The 0.5 kg is shared evenly among 16 particles, and the one held by the anchor still reports
    // its own share.
    EXPECT_EQ(solver->GetInverseMass(rope.firstParticle()), 16 / 0.5f);
}

TEST_F(ParticleTest, ARopeTearsAtItsResistanceAndNotBelow) {
    // A 2 kg ball on a 0.5 kg rope: the top element carries about 24.5 N. Two ropes side by side.
    struct Case { float x, resistance; bool tears; ParticleRope* rope; Rigidbody* ball; } cases[] = {
        {0, 30, false, nullptr, nullptr}, {4, 20, true, nullptr, nullptr}};
    std::vector<ParticleSolver::TearEvent> tears;
    for (Case& c : cases) {
        c.rope = &HangingRope({c.x, 5, 0}, {c.x, 3, 0}, 12, c.resistance);
        // The ball's top is at 2.7 + 0.3 = 3, exactly at the rope's end, so the link starts
        // without a jerk that could tear the rope early.
        c.ball = &Ball({c.x, 2.7f, 0}, 0.3f, 2);
        Attach(*c.rope, c.ball->gameObject(), -1, true);
    }
    // Subscribed before the first step, so no tear can be missed. The list is captured by
    // reference and has to outlive the stepping.
    solver->OnTear(*solver, [&](const ParticleSolver::TearEvent& e) { tears.push_back(e); });
    Step(100);
    // The load is (2 + 0.5) * 9.81, about 24.5 N: over the limit of 20 and under 30, so exactly
    // one rope tears. The assertion also protects the tears[0] reads below.
    ASSERT_EQ(tears.size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resistance);
        ParticleRope& rope = *c.rope;
        if (c.tears) {
            EXPECT_EQ(tears[0].rope.get(), &rope);
            EXPECT_GT(tears[0].force, 20);
            EXPECT_TRUE(rope.IsTorn(tears[0].element));
            // Both halves go on: the lower one falls with the ball, the upper one hangs.
            EXPECT_LT(c.ball->position().y, 0);
            EXPECT_LT(Particle(rope, 11).y, 0);
            EXPECT_NEAR(Particle(rope, 0).y, 5, 0.01f);
        } else {
            EXPECT_NEAR(c.ball->position().y, 2.7f, 0.15f);
            EXPECT_NEAR(rope.GetElementForce(0), 24.5f, 3);
            // No element may have torn, not just the most loaded one at the top.
            for (int e = 0; e < rope.elementCount(); ++e) EXPECT_FALSE(rope.IsTorn(e));
        }
    }
    // The solver's own tally must agree with the events delivered.
    EXPECT_EQ(solver->tearCount(), 1);
}

TEST_F(ParticleTest, ARopeKeepsItsOwnElementsWhenAnActorBeforeItGoes) {
    ParticleRope& first = HangingRope({0, 5, 0}, {0, 3, 0}, 10);
    // Added second, so its particles are stored after the first rope's 10. Its high resistance
    // keeps it from tearing on its own.
    ParticleRope& second = HangingRope({3, 5, 0}, {3, 3, 0}, 8, 500);
    Step(2);
    // Gives two elements a state of their own, one torn and one with a changed limit, so that any
    // mix-up in the move shows.
    second.Tear(5);
    second.SetTearResistance(2, 77);
    ASSERT_TRUE(second.IsTorn(5));
    first.gameObject().SetActive(false);  // its particles and constraints go; the second's move down
    Step(2);
    // With the first rope gone, the second starts at index 0, and solver indices taken before this
    // point no longer fit.
    EXPECT_EQ(second.firstParticle(), 0);
    // The torn flag must be on element 5 and nowhere else: a flag lost in the move or left at an
    // old index fails here.
    for (int e = 0; e < second.elementCount(); ++e) EXPECT_EQ(second.IsTorn(e), e == 5) << e;
    EXPECT_EQ(second.GetTearResistance(2), 77);
    // The neighbour keeps the original 500, so the changed limit has not spread or slipped by one.
    EXPECT_EQ(second.GetTearResistance(3), 500);
    EXPECT_GT(second.PeakElementForce(), 0);  // the upper piece still carries its own weight
}

TEST_F(ParticleTest, AnAttachmentBreaksAtItsThresholdAndItsThresholdCanChange) {
    ParticleRope& rope = HangingRope({0, 5, 0}, {0, 3, 0}, 12);
    Rigidbody& ball = Ball({0, 2.7f, 0}, 0.3f, 2);
    // The ball weighs 2 * 9.81 = 19.6 N, well under the threshold of 30.
    ParticleAttachment& link = Attach(rope, ball.gameObject(), -1, true, 30);
    int breaks = 0;
    solver->OnAttachmentBreak(ball, [&](const ParticleSolver::BreakEvent& e) {
        ++breaks;
        EXPECT_EQ(e.attachment.get(), &link);
    });
    Step(50);
    EXPECT_FALSE(link.broken());
    EXPECT_NEAR(link.force(), 19.6f, 2);  // the ball's weight
    ASSERT_EQ(rope.attachments().size(), 2u);
    // Attachments are listed in the order they were added: the anchor from HangingRope first, then
    // this link.
    EXPECT_EQ(rope.attachments()[1], &link);

    // Now below the 19.6 N already carried. The change must take effect on a running link, without
    // rebuilding the rope.
    link.breakThreshold = 15;
    Step(2);
    EXPECT_TRUE(link.broken());
    EXPECT_EQ(breaks, 1);
    // Half a second of free fall drops the ball about 1.2 m, from 2.7 to roughly 1.5, at close to
    // 4.9 m/s.
    Step(25);
    EXPECT_LT(ball.position().y, 2.0f);  // falls free
    EXPECT_LT(ball.velocity().y, -3);
}

TEST_F(ParticleTest, TwoWayCouplingSwingsABodyBackUnderItsAnchor) {
    // A ball held out sideways on a taut rope swings like a pendulum: the rope moves the body.
    ParticleRope& rope = HangingRope({0, 5, 0}, {1.5f, 5, 0}, 12);
    Rigidbody& ball = Ball({1.8f, 5, 0}, 0.3f, 1);
    Attach(rope, ball.gameObject(), -1, true);
    // Both start above any value the ball can reach, so the first step replaces them.
    float lowest = 10, leftmost = 10;
    // 40 steps are 0.8 seconds, about the time a pendulum 1.8 m long needs to swing from level to
    // its lowest point.
    for (int i = 0; i < 40; ++i) {
        Step(1);
        lowest = std::min(lowest, ball.position().y);
        leftmost = std::min(leftmost, ball.position().x);
        // Held at the rope's length (plus the ball's radius) from the anchor all along.
        EXPECT_LT(Vector3::Distance(ball.position(), {0, 5, 0}), 1.8f + 0.1f);
    }
    // The lowest point possible at full length is 5 - 1.8 = 3.2; the bound leaves 0.2 of slack.
    EXPECT_LT(lowest, 3.4f);
    EXPECT_LT(leftmost, 0.5f);
}

TEST_F(ParticleTest, ThrownParticlesDoNotTunnelThroughAWall) {
    Physics::gravity = {};
    Wall({3, 0, 0}, {1, 6, 6});
    GameObject& go = Child("Rope", {});
    auto* rope = go.AddComponent<ParticleRope>();
    rope->start = {-1, 0, 0};
    rope->end = {0, 0, 0};
    rope->particleCount = 8;
    // The rope needs a step to enter the solver before its particle indices can be used.
    Step(1);
    for (int i = 0; i < 8; ++i) solver->SetExternalForce(rope->firstParticle() + i, {2000, 0, 0});  // ~60 m/s at once
    float furthest = -10;
    for (int i = 0; i < 30; ++i) {
        Step(1);
        // Tracks the maximum over the whole run, not just the end, so a particle that slips
        // through and comes back is still caught.
        for (int p = 0; p < 8; ++p) furthest = std::max(furthest, Particle(*rope, p).x);
    }
    // The wall is 1 thick and centred at x = 3, so its near face is at 2.5.
    EXPECT_LT(furthest, 2.5f);
    EXPECT_GT(furthest, 2.3f);  // it did reach the wall
}

TEST_F(ParticleTest, AFastBodyPartSweepsAHangingRopeAlongInsteadOfPassingThrough) {
    // A forearm-thin capsule (and a fist-sized ball) at 40 m/s crosses a hanging rope in about
    // one substep: seen from the body the particles jump past it unless the test is continuous.
    // Thrown (a dynamic body) or moved by a hand (kinematic, MovePosition every step).
    struct Case {
        const char* name;
        bool capsule, kinematic;
    } cases[] = {{"thrown capsule", true, false}, {"thrown sphere", false, false}, {"moved capsule", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleRope& rope = HangingRope({0, 2, 0}, {0, 0.4f, 0}, 24);
        GameObject& arm = Child("Arm", {-1.5f, 1.2f, 0});
        if (c.capsule) {
            auto* capsule = arm.AddComponent<CapsuleCollider>();
            capsule->radius = 0.045f;
            capsule->height = 1;
            capsule->direction = 2;  // across the rope's swing
        } else {
            arm.AddComponent<SphereCollider>()->radius = 0.06f;
        }
        arm.AddComponent<ParticleCollider>();
        auto* body = arm.AddComponent<Rigidbody>();
        body->mass = 3;
        body->useGravity = false;
        body->isKinematic = c.kinematic;
        // Lets the rope and the body enter the simulation before the body starts to move.
        Step(1);
        if (!c.kinematic) body->SetVelocity({40, 0, 0});
        float furthest = 0;
        for (int i = 1; i <= 4; ++i) {
            // 0.8 per step of 0.02 s is the same 40 m/s as the thrown cases. The targets are -0.7,
            // 0.1, 0.9 and 1.7, so the rope at x = 0 is crossed within the second step.
            if (c.kinematic) body->MovePosition({-1.5f + 0.8f * float(i), 1.2f, 0});
            Step(1);
            for (int p = 0; p < 24; ++p) furthest = std::max(furthest, Particle(rope, p).x);
        }
        // A rope that was passed through would stay near x = 0; only one that was pushed gets this
        // far.
        EXPECT_GT(furthest, 0.5f) << "the rope was not carried along";
        // The cases share one scene, so the arm and rope of this one are taken out, and a step
        // lets that take hold before the next pair is placed on the same spot.
        arm.SetActive(false);
        rope.gameObject().SetActive(false);
        Step(1);
    }
}

TEST_F(ParticleTest, ARopeThrownAtAFreeBodyHandsItTheMomentumItLoses) {
    // Contacts push the body by what they take from the particles, no more and no less.
    Physics::gravity = {};
    GameObject& crate = Child("Crate", {1, 0, 0});
    crate.AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
    crate.AddComponent<ParticleCollider>();
    auto* body = crate.AddComponent<Rigidbody>();
    body->mass = 2;
    // Drag and damping are switched off because they would remove momentum that no contact
    // accounts for. The rope has no anchor for the same reason.
    body->angularDrag = 0;
    solver->damping = 0;
    GameObject& go = Child("Rope", {});
    auto* rope = go.AddComponent<ParticleRope>();
    rope->start = {-1.2f, 0.1f, 0};
    rope->end = {-0.6f, 0.1f, 0};
    rope->particleCount = 8;
    rope->mass = 0.8f;
    Step(1);
    const float each = rope->mass / 8;
    // Force is mass times speed over time: 0.1 * 5 / 0.02 = 25 N for one step brings each particle
    // to 5 m/s.
    for (int i = 0; i < 8; ++i) solver->SetExternalForce(rope->firstParticle() + i, {each * 5 / kStep, 0, 0});  // 5 m/s
    Step(1);
    auto ropeMomentum = [&] {
        Vector3 sum;
        for (int i = 0; i < 8; ++i) sum += solver->GetVelocity(rope->firstParticle() + i) * each;
        return sum.x;
    };
    // Taken after the push and before contact: 0.8 kg at 5 m/s is 4. The crate's near face is at
    // 0.7 and the rope's front starts at -0.6, so they are still well apart.
    const float before = ropeMomentum();
    ASSERT_NEAR(before, 0.8f * 5, 0.2f);
    Step(40);
    EXPECT_GT(body->velocity().x, 0.5f);               // it was hit
    EXPECT_LT(ropeMomentum(), before * 0.8f);          // and the rope gave up momentum
    // Only x is summed, as the push is along x. Hitting off centre may spin the crate, but that
    // does not change its linear momentum.
    EXPECT_NEAR(ropeMomentum() + body->mass * body->velocity().x, before, 0.12f * before);
}

TEST_F(ParticleTest, BadRopesAndAttachmentsAreLeftOutNamingTheField) {
    struct Case {
        const char* field;
        int particles;
        float length;
        float tear;
    } cases[] = {
        {"particleCount", 1, 0, 0},
        {"particleCount", 2000000000, 0, 0},  // would have asked for tens of GB
        {"length", 8, -1, 0},
        {"tearResistance", 8, 0, std::numeric_limits<float>::quiet_NaN()},
    };
    // Capturing starts before the ropes exist, so complaints made at any later point are seen.
    LogCapture log;
    for (const Case& c : cases) {
        GameObject& go = Child("BadRope", {});
        auto* rope = go.AddComponent<ParticleRope>();
        rope->particleCount = c.particles;
        rope->length = c.length;
        rope->tearResistance = c.tear;
    }
    GameObject& zero = Child("ZeroRope", {});
    auto* zeroRope = zero.AddComponent<ParticleRope>();
    zeroRope->end = zeroRope->start;  // zero length
    ParticleRope& good = HangingRope({0, 5, 0}, {0, 4, 0}, 6);
    // Placed on the good rope on purpose: a bad attachment must be dropped without taking its rope
    // along.
    auto* orphan = good.gameObject().AddComponent<ParticleAttachment>();
    orphan->particle = 2;  // no target
    Step(5);
    // Only the good rope's 6 particles are in the solver, so none of the rejected ropes left a
    // partial set behind.
    EXPECT_EQ(solver->particleCount(), 6);
    for (const char* field : {"'particleCount'", "'length'", "'tearResistance'", "'target'"}) {
        SCOPED_TRACE(field);
        EXPECT_TRUE(log.Contains(field));
    }
    // The message must locate the object as well as the field: the root's name gives the level,
    // followed by the path below it.
    EXPECT_TRUE(log.Contains("Levels/Level_Test object 'Solver/BadRope'"));
    EXPECT_TRUE(log.Contains("zero length"));
    // Just the anchor from HangingRope; the attachment without a target is not listed.
    EXPECT_EQ(good.attachments().size(), 1u);
    EXPECT_NEAR(Particle(good, 0).y, 5, 1e-3f);
}

TEST(ParticleTemplateTest, TemplatesAskingForHugeRopesOrSubstepsAreRefusedNamingTheField) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({ "type": "ParticleRope", "particleCount": 2000000000 })", "particleCount"},
        {R"({ "type": "ParticleSolver", "substeps": 2000000000 })", "substeps"},
        {R"({ "type": "ParticleSolver", "substeps": 0 })", "substeps"},
    };
    for (const auto& [component, field] : cases) {
        SCOPED_TRACE(component);
        // Created anew for each case, so the count of one error below cannot include messages from
        // an earlier case.
        LogCapture log;
        // The component text is spliced into an otherwise valid template, so the refusal can only
        // come from the field under test.
        EXPECT_EQ(Template::Parse(std::string(R"({ "name": "Rope", "components": [)") + component + "] }", "Things/Rope", "Things/Rope.json"),
                  nullptr);
        // Must hold before messages()[0] is read in the lines below.
        ASSERT_EQ(log.Count(Log::Level::Error), 1);
        EXPECT_TRUE(log.Contains("Things/Rope.json")) << log.messages()[0].text;
        EXPECT_TRUE(log.Contains(field)) << log.messages()[0].text;
    }
}

TEST_F(ParticleTest, AParticleThatBecomesNaNIsResetAndLoggedOnce) {
    ParticleRope& rope = HangingRope({0, 5, 0}, {0, 4, 0}, 6);
    LogCapture log;
    Step(1);
    // A particle in the middle of the rope, away from the anchor, so it has neighbours on both
    // sides that the NaN could spread to through the constraints.
    const int i = rope.firstParticle() + 3;
    // Two rounds tell the two counters apart: each reset is counted, but only the first is logged.
    for (int round = 0; round < 2; ++round) {
        solver->SetExternalForce(i, {std::numeric_limits<float>::quiet_NaN(), 0, 0});
        Step(1);
    }
    Step(10);
    // Checks the whole rope, since a NaN that reached a neighbour would be as bad as one left in
    // place.
    for (int p = 0; p < 6; ++p) {
        Vector3 x = Particle(rope, p);
        EXPECT_TRUE(std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z)) << p;
    }
    EXPECT_EQ(solver->nanResets(), 2);
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_TRUE(log.Contains("became NaN"));
    // The reset must also leave the rope usable, back near its 1 m length and not stretched or
    // folded.
    EXPECT_NEAR(RopeLength(*this, rope), 1, 0.03f);
}

} // namespace
} // namespace particles_test
