/*
 * Checks how the player's hand picks a target, pulls it towards the finger, draws its line and
 * lets go, and how ragdolls and ropes take part in that. Most cases follow one path: add objects,
 * call StartLevel, press with PressAt, move the pointer, let FollowPointer pass the new point to
 * the hand, then Step so that the pull acts. The pointer is global input, so PointAt has to come
 * before the call that reads it. Gravity is switched off where the hand should be the sole cause
 * of motion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/reflect/Template.h"

#include "engine/particles/ParticleAttachment.h"
#include "engine/particles/ParticleRope.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/render/LineRenderer.h"
#include "game/player/LevelRig.h"

using engine::Vector3;

namespace {

class PlayerHandTest : public level_rig::LevelRig {
protected:
    /// Presses at the world point on z = 0 the way the level routine does.
    void PressAt(Vector3 world) {
        // PickV1 receives no position, so the pointer has to be moved first. It chooses from
        // level->targets, which StartLevel must have filled.
        PointAt(world);
        player->PickV1(*levelCamera, level->targets);
    }
    // Gives null for a body that was added with grabbable set to false.
    PlayerHandTarget* TargetOf(engine::Rigidbody* body) { return body->GetComponent<PlayerHandTarget>(); }
};

TEST(PlayerHandTemplateTest, GainsThatWouldFlingTheHeldBodyAreRefusedNamingTheField) {
    // A negative gain pushes the body away faster each step; 1e30 makes its position infinite.
    for (const char* gains : {R"("pGain": -600)", R"("iGain": 1e30)", R"("dGain": -1)"}) {
        SCOPED_TRACE(gains);
        // A new capture for each gain keeps the count below at exactly one error per template.
        engine::LogCapture log;
        // The gain is spliced into an otherwise valid PlayerHand component, so the null result can
        // be put down to that one field.
        EXPECT_EQ(engine::Template::Parse(std::string(R"({ "components": [{ "type": "PlayerHand", "usePid": true, )") + gains + "}] }",
                                          "Levels/Parts/Hand", "Levels/Parts/Hand.json"),
                  nullptr);
        ASSERT_EQ(log.Count(engine::Log::Level::Error), 1);
        EXPECT_TRUE(log.Contains("Levels/Parts/Hand.json")) << log.messages()[0].text;
        // Skips the opening quote and takes the five letters of the field name: "pGain": -600
        // gives pGain.
        EXPECT_TRUE(log.Contains(std::string(gains).substr(1, 5))) << log.messages()[0].text;
    }
}

TEST_F(PlayerHandTest, NearestPickHoldsTheNearestTargetWithinTheRadius) {
    struct Case {
        const char* what;
        std::vector<Vector3> targets;
        int expected;  ///< index into targets, -1 for none
    };
    // The finger is at the origin and the reach is 2, with the limit itself excluded. In the first
    // case index 1 wins with 1.0 against 1.5; in the last, index 0 wins with a depth of 1.9
    // against 1.95 to the side.
    const Case cases[] = {
        {"nearer of 1.0 and 1.5", {{1.5f, 0, 0}, {0, 1.0f, 0}}, 1},
        {"a single target at 2.5 is beyond 2", {{2.5f, 0, 0}}, -1},
        {"exactly at the radius does not count", {{2.0f, 0, 0}}, -1},
        {"equal distances: the earlier in the hierarchy", {{-1.2f, 0, 0}, {1.2f, 0, 0}}, 0},
        {"measured in 3D, off the plane", {{0, 0, 1.9f}, {1.95f, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one level, so the bodies of the previous case go at once; a delayed
        // destroy would leave them for StartLevel to find.
        for (auto* child : level->GetComponentsInChildren<PlayerHandTarget>()) engine::Object::DestroyImmediate(&child->gameObject());
        std::vector<engine::Rigidbody*> bodies;
        for (size_t i = 0; i < c.targets.size(); ++i)
            bodies.push_back(AddBody("Body" + std::to_string(i), c.targets[i], true, false));
        StartLevel();
        // Drops the hold of the previous case, so the result can come only from the press below.
        hand->SetTarget(nullptr);

        PressAt({0, 0, 0});

        PlayerHandTarget* expected = c.expected < 0 ? nullptr : TargetOf(bodies[size_t(c.expected)]);
        EXPECT_EQ(hand->target.get(), expected);
    }
}

TEST_F(PlayerHandTest, APressFindingNothingNearEmptiesTheHand) {
    auto* body = AddBody("Body", {0.5f, 0, 0}, true, false);
    StartLevel();
    PressAt({0, 0, 0});
    ASSERT_EQ(hand->target.get(), TargetOf(body));

    // The body is 3.5 away from this point, beyond the reach of 2. A nearest pick that finds
    // nothing lets go, whereas the ray pick in the next test keeps its hold.
    PressAt({4, 0, 0});

    EXPECT_EQ(hand->target.get(), nullptr);
}

TEST_F(PlayerHandTest, RayPickTakesOnlyBodiesUnderTheFingerAndKeepsTheHoldOnAMiss) {
    // With zero here the press picks along the ray through the pointer instead of by distance.
    player->useHandDistance = 0;
    auto* near = AddBody("Near", {0.6f, 0, 0}, true, false);
    // The collider sits on a child: the target is found on an ancestor of the hit collider.
    engine::GameObject& far = scene.CreateGameObject("Far", &level->transform());
    far.transform().SetPosition({2, 1, 3});
    far.AddComponent<engine::Rigidbody>()->useGravity = false;
    far.AddComponent<PlayerHandTarget>();
    engine::GameObject& shape = scene.CreateGameObject("Shape", &far.transform());
    shape.AddComponent<engine::SphereCollider>()->radius = 0.5f;
    StartLevel();
    // Gravity is off for both bodies, so this step leaves them where the presses below expect
    // them.
    Step();

    // The sphere has a radius of 0.25, so its edge is still 0.35 from the finger. A nearest pick
    // would have taken it.
    PressAt({0, 0, 0});  // 0.6 away from Near: close, but not under the finger
    EXPECT_EQ(hand->target.get(), nullptr);

    // This point lies at z = 3, off the hand's plane, but its projection still sends the ray
    // through the middle of the child's sphere.
    PressAt({2, 1, 3});
    EXPECT_EQ(hand->target.get(), far.GetComponent<PlayerHandTarget>());

    PressAt({-3, -3, 0});  // nothing under the finger: the hold stays
    EXPECT_EQ(hand->target.get(), far.GetComponent<PlayerHandTarget>());

    PressAt({0.6f, 0, 0});
    EXPECT_EQ(hand->target.get(), TargetOf(near));
}

TEST_F(PlayerHandTest, PidPullSettlesTheHeldBodyAtTheFingerPointOnThePlane) {
    hand->usePid = true;
    hand->pGain = 60;
    hand->iGain = 30;
    hand->dGain = 12;
    auto* body = AddBody("Body", {0.5f, -0.5f, 0}, true, true);
    StartLevel();
    // Pressing on the body's centre starts the hold with no error; the pull comes from the drag
    // that follows.
    PressAt({0.5f, -0.5f, 0});
    ASSERT_EQ(hand->target.get(), TargetOf(body));

    // The finger drags up and to the left, off the body's start, then holds still.
    PointAt({-1.5f, 1.0f, 0});
    player->FollowPointer(*levelCamera);
    EXPECT_NEAR(hand->targetPosition.z, 0, 1e-4f);
    // The time is needed for the integral term to build up. With a proportional gain of 60 alone,
    // a 1 kg body under a gravity of 9.8 would hang about 0.16 too low, far outside the tolerance
    // of 0.02.
    Step(250);  // 5 s

    EXPECT_NEAR(body->position().x, -1.5f, 0.02f);
    EXPECT_NEAR(body->position().y, 1.0f, 0.02f);  // against gravity: the integral term holds it
    EXPECT_NEAR(body->position().z, 0, 0.02f);
    EXPECT_LT(body->velocity().magnitude(), 0.05f);
}

TEST_F(PlayerHandTest, NoForceWithoutErrorOrWithoutPid) {
    auto* body = AddBody("Body", {0, 0, 0}, true, false);
    StartLevel();
    hand->usePid = true;
    PressAt({0, 0, 0});
    player->FollowPointer(*levelCamera);
    Step();
    EXPECT_NEAR(body->velocity().magnitude(), 0, 1e-5f) << "a body at the finger point gets no push";

    // Now there is an error of 1 on both x and y, so a body that stays at rest shows that the
    // switch alone stops the pull.
    hand->usePid = false;
    PointAt({1, 1, 0});
    player->FollowPointer(*levelCamera);
    Step(10);
    EXPECT_NEAR(body->velocity().magnitude(), 0, 1e-5f);
    EXPECT_NEAR(body->position().x, 0, 1e-5f);
}

TEST_F(PlayerHandTest, LineRunsFromTheHeldBodyToTheFingerAndHidesOnRelease) {
    // The line is a child of the hand and exists before StartLevel, which is the call expected to
    // hide it.
    auto* lineObject = &scene.CreateGameObject("Line", &hand->transform());
    auto* line = lineObject->AddComponent<engine::LineRenderer>();
    hand->useLine = true;
    auto* body = AddBody("Body", {0.3f, 0.2f, 0}, true, false);
    StartLevel();
    EXPECT_FALSE(line->enabled()) << "hidden at level start";

    PressAt({0, 0, 0});
    EXPECT_TRUE(line->enabled());
    // The press shows the line but gives it no points; they appear once a step has run.
    EXPECT_EQ(line->positionCount(), 0);
    PointAt({1, 1, 0});
    player->FollowPointer(*levelCamera);
    Step();

    ASSERT_EQ(line->positionCount(), 2);
    // Point 0 is the held body and point 1 the finger, so the order of the two ends is checked as
    // well.
    EXPECT_NEAR(Vector3::Distance(line->GetPosition(0), body->transform().position()), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(line->GetPosition(1), {1, 1, 0}), 0, 1e-3f);

    hand->SetTarget(nullptr);
    EXPECT_FALSE(line->enabled());
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(PlayerHandTest, TheFingerPointFollowsOnlyWhileSomethingIsHeld) {
    StartLevel();
    PointAt({1, 2, 0});
    player->FollowPointer(*levelCamera);
    // With an empty hand FollowPointer leaves the target position at its starting value, although
    // the pointer has moved.
    EXPECT_EQ(hand->targetPosition, Vector3::zero);
}

TEST_F(PlayerHandTest, RagdollPartsJoinTheCameraGroupInOrder) {
    ActiveRagdoll* first = AddRagdoll("RagdollA", {-1, 0, 0});
    ActiveRagdoll* second = AddRagdoll("RagdollB", {1, 0, 0});
    // Both options are on together, so this also checks that the first hips are not entered twice.
    // The head of the second ragdoll stays out of the group.
    player->usePlayerHips = true;
    player->useCameraHips = true;
    StartLevel();

    ASSERT_EQ(player->ragdolls.size(), 2u);
    EXPECT_TRUE(first->initialized());
    EXPECT_TRUE(second->initialized());
    const auto& members = levelCamera->cameraTarget->members;
    ASSERT_EQ(members.size(), 3u);  // the first hips once, then its head, then the second hips
    EXPECT_EQ(members[0].target.get(), &first->hips->transform());
    EXPECT_EQ(members[1].target.get(), &first->head->transform());
    EXPECT_EQ(members[2].target.get(), &second->hips->transform());
    for (const auto& member : members) {
        EXPECT_EQ(member.weight, 1);
        EXPECT_FLOAT_EQ(member.radius, 0.6f);
    }
}

TEST_F(PlayerHandTest, EveryRagdollPartButTheHipsCanBeGrabbed) {
    ActiveRagdoll* ragdoll = AddRagdoll("Ragdoll", {0, 0, 0});
    StartLevel();
    // Three parts less the hips make two. AddRagdoll adds no targets itself, so these come from
    // starting the level.
    ASSERT_EQ(level->targets.size(), 2u);
    EXPECT_EQ(ragdoll->hips->GetComponent<PlayerHandTarget>(), nullptr);
    for (auto& target : level->targets) EXPECT_NE(target->rigidbody.get(), nullptr) << "the body is taken at level start";
}

TEST_F(PlayerHandTest, ATargetWithoutABodyReportsItsOwnPositionAndTakesNoForce) {
    engine::GameObject& loose = scene.CreateGameObject("Loose", &level->transform());
    loose.transform().SetPosition({1, 2, 0});
    auto* target = loose.AddComponent<PlayerHandTarget>();
    // Started directly, without the level. Finding no body is reported in the log, after which
    // GetPos falls back on the object's own transform.
    target->StartLevel();

    EXPECT_EQ(target->GetPos(), Vector3(1, 2, 0));
    EXPECT_TRUE(log.Contains("Error"));
    target->AddForce({10, 0, 0});  // nothing to push
}

TEST_F(PlayerHandTest, ARopeTargetHoldsTheParticleNearestTheFingerAndItFollowsTheHand) {
    hand->usePid = true;
    hand->pGain = 60;
    hand->iGain = 30;
    hand->dGain = 12;
    engine::GameObject& solverObject = scene.CreateGameObject("Solver", &level->transform());
    solverObject.transform().SetPosition({0.5f, 0, 0});  // rendered positions are local to it
    auto* solver = solverObject.AddComponent<engine::ParticleSolver>();
    engine::GameObject& ropeObject = scene.CreateGameObject("Rope", &solverObject.transform());
    auto* rope = ropeObject.AddComponent<engine::ParticleRope>();
    // Eleven particles over a length of 2 are 0.2 apart, so particle i starts at y = 2 - 0.2 * i
    // and particle 7 at 0.6. The solver's offset moves the whole rope to x = 0.5 in the world.
    rope->start = {0, 2, 0};
    rope->end = {0, 0, 0};
    rope->particleCount = 11;
    engine::GameObject& anchor = scene.CreateGameObject("Anchor", &level->transform());
    anchor.transform().SetPosition({0.5f, 2, 0});
    ropeObject.AddComponent<engine::ParticleAttachment>()->target = &anchor;
    auto* target = ropeObject.AddComponent<PlayerHandTarget>();
    target->solver = solver;
    level->targets.push_back(target);
    StartLevel();

    // Without a chosen particle it reports its own position and takes no force.
    target->AddForce({5, 0, 0});
    EXPECT_EQ(solver->GetExternalForce(0), Vector3{});

    // Particle 7 is 0.02 away in height and particle 6, at 0.8, is 0.18 away, so the choice is
    // clear. The press also stores the index that GetPos and AddForce use from then on.
    PressAt({0.55f, 0.62f, 0});  // nearest: particle 7, at y 0.6
    ASSERT_EQ(hand->target.get(), target);
    EXPECT_EQ(target->particleIndex, 7);
    EXPECT_NEAR(target->GetPos().y, 0.6f, 1e-4f);
    EXPECT_NEAR(target->GetPos().x, 0.5f, 1e-4f);
    // The force goes to the held particle only, scaled by its mass.
    const float mass = 1 / solver->GetInverseMass(7);
    target->AddForce({1, 2, 0});
    EXPECT_NEAR(solver->GetExternalForce(7).y, 2 * mass, 1e-4f);
    EXPECT_EQ(solver->GetExternalForce(6), Vector3{});

    // The anchor at (0.5, 2) is about 1.12 from here, while the rope from its top to particle 7 is
    // 1.4 long, so the particle can get there without stretching it.
    PointAt({1.0f, 1.0f, 0});  // within the rope's reach of its anchor
    player->FollowPointer(*levelCamera);
    // Ten seconds, twice the time given to the single body, because the particles below the held
    // one hang from it and add to the load.
    Step(500);  // the integral term takes up the weight of the rope below
    EXPECT_NEAR(target->GetPos().x, 1.0f, 0.03f);
    EXPECT_NEAR(target->GetPos().y, 1.0f, 0.05f);
}

}  // namespace
