/*
 * Checks two motion gimmicks. OnChangePosition subtracts a 2D hole outline from a 2D ground
 * outline and hands the resulting mesh to the floor's collider and filter; Factory drives a pusher
 * through a repeating stroke. The hole tests drop balls and judge by their height whether the
 * ground is open or solid, and the press tests compare the pusher's height or the timer with the
 * cycle. References have to be wired before the first frame, in which the gimmicks check them.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "gimmicks/GimmickRig.h"
#include "gimmicks/motion/Factory.h"
#include "gimmicks/motion/OnChangePosition.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Points run counter-clockwise from (1, 0). With 24 of them, point 6 has the angle π / 2 and lies
// at (0, 1). The first point is not repeated at the end, so whoever reads the path has to close
// it.
std::vector<Vector2> UnitCircle(int points = 24) {
    std::vector<Vector2> path;
    for (int i = 0; i < points; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * float(i) / float(points);
        path.push_back({std::cos(a), std::sin(a)});
    }
    return path;
}

/// A ground strip 8 wide (x) and 1.2 deep (z), top at y = 0, and a hole of radius 0.8 that slides
/// along x on a body held in the play plane.
class HoleTest : public gimmick_rig::GimmickRig {
protected:
    void SetUp() override {
        GimmickRig::SetUp();
        engine::GameObject& ground2D = scene.CreateGameObject("Ground2D", &level->transform());
        groundShape = ground2D.AddComponent<engine::PolygonCollider2D>();
        groundShape->paths = {{{-4, -0.6f}, {4, -0.6f}, {4, 0.6f}, {-4, 0.6f}}};
        groundShape->depth = 0.4f;
        // Both 2D colliders are disabled since they only supply outlines. What the balls touch is
        // the floor's MeshCollider.
        groundShape->SetEnabled(false);
        engine::GameObject& hole2D = scene.CreateGameObject("Hole2D", &level->transform());
        holeShape = hole2D.AddComponent<engine::PolygonCollider2D>();
        holeShape->paths = {UnitCircle()};
        holeShape->SetEnabled(false);

        engine::GameObject& floor = scene.CreateGameObject("Floor", &level->transform());
        // Lying half of the 0.4 depth below zero puts the top of the slab at y = 0. The quarter
        // turn about x lays the outline flat, so its y runs along world z.
        floor.transform().SetPositionAndRotation({0, -0.2f, 0}, engine::Quaternion::Euler(90, 0, 0));
        floorCollider = floor.AddComponent<engine::MeshCollider>();
        floorFilter = floor.AddComponent<engine::MeshFilter>();

        MakeHole({-2, 0, 0});
    }

    // Also called again by the degenerate outline test, which destroys the previous hole first.
    // The shared outlines and floor are kept and only the hole object is new.
    void MakeHole(Vector3 position) {
        hole = AddGimmick<OnChangePosition>("Hole", position);
        holeBody = hole->gameObject().AddComponent<engine::Rigidbody>();
        holeBody->useGravity = false;
        // Leaves x as the only free direction, so a velocity or a push can slide the hole but not
        // lift, sink or turn it.
        holeBody->constraints = engine::Rigidbody::FreezePositionY | engine::Rigidbody::FreezePositionZ | engine::Rigidbody::FreezeRotation;
        // As a trigger the sphere does not push the balls, which would otherwise rest on the
        // hole's own body.
        hole->gameObject().AddComponent<engine::SphereCollider>()->isTrigger = true;
        hole->hole2DCollider = holeShape;
        hole->ground2DCollider = groundShape;
        hole->generatedMeshCollider = floorCollider;
        hole->rigidbody = holeBody;
        // Scales the unit circle to a radius of 0.8, so a hole at x = -2 is open from -2.8 to
        // -1.2.
        hole->initialScale = 0.8f;
        hole->min = -3;
        hole->max = 3;
    }

    // A ball at rest on the ground has its centre near y = 0.25, and one that fell through ends
    // well below zero. The tests tell open from solid ground by these heights.
    engine::Rigidbody* Ball(Vector3 position) {
        engine::Rigidbody* ball = AddBody("Ball", position, false);
        ball->mass = 1;
        return ball;
    }

    engine::PolygonCollider2D* groundShape = nullptr;
    engine::PolygonCollider2D* holeShape = nullptr;
    engine::MeshCollider* floorCollider = nullptr;
    engine::MeshFilter* floorFilter = nullptr;
    OnChangePosition* hole = nullptr;
    engine::Rigidbody* holeBody = nullptr;
};

TEST_F(HoleTest, ThingsOverTheHoleFallThroughAndTheRestStandsOnTheGround) {
    engine::Rigidbody* overHole = Ball({-2, 0.3f, 0});
    engine::Rigidbody* aside = Ball({1, 0.3f, 0});
    Run(1.5f);
    EXPECT_LT(overHole->position().y, -1.0f);
    EXPECT_NEAR(aside->position().y, 0.25f, 0.05f);
    // What is drawn is the ground as it collides: a mesh of the cut shape, not the whole strip.
    ASSERT_TRUE(hole->generatedMesh);
    ASSERT_NE(floorFilter->sharedMesh, nullptr);
    EXPECT_EQ(size_t(floorFilter->sharedMesh->vertexCount()), hole->generatedMesh->vertices.size());
    EXPECT_EQ(floorCollider->sharedMesh, hole->generatedMesh);
}

TEST_F(HoleTest, TheGroundIsRebuiltOnlyInStepsInWhichTheHoleMoved) {
    Run(0.2f);
    // The handle is kept to compare identity, not contents: a new cut is recognised by a different
    // mesh object.
    const auto firstCut = hole->generatedMesh;
    ASSERT_TRUE(firstCut);
    Run(0.5f);
    EXPECT_EQ(hole->generatedMesh, firstCut) << "a hole at rest cut the ground again";

    engine::Rigidbody* ball = Ball({1, 0.3f, 0});
    Run(0.5f);
    ASSERT_NEAR(ball->position().y, 0.25f, 0.05f);
    // Starting at x = -2, 3 units per second for one second bring the hole to x = 1, where the
    // ball lies and still inside the limit of 3.
    holeBody->SetVelocity({3, 0, 0});  // slides under the ball
    Run(1.0f);
    holeBody->SetVelocity({});
    Run(0.5f);
    EXPECT_NE(hole->generatedMesh, firstCut);
    EXPECT_LT(ball->position().y, -0.5f);
}

TEST_F(HoleTest, PushedBeyondItsRangeItStopsAtTheEndAndTheHoleFollows) {
    hole->max = 2.5f;
    // Fast enough to cover 30 units in the run if nothing stopped it, so the limit has to clamp
    // the position and also clear the speed.
    holeBody->SetVelocity({20, 0, 0});
    engine::Rigidbody* atEnd = Ball({2.5f, 0.3f, 0});
    // The hole at 2.5 reaches 2.5 + 0.8 = 3.3, while this ball begins at 3.65 - 0.25 = 3.4, so it
    // must stay up.
    engine::Rigidbody* pastEnd = Ball({3.65f, 0.3f, 0});  // on the ground beyond the hole's reach from x = 2.5
    Run(1.5f);
    EXPECT_NEAR(hole->transform().position().x, 2.5f, 1e-3f);
    EXPECT_NEAR(holeBody->velocity().x, 0, 1e-3f);
    EXPECT_NEAR(holeShape->transform().position().x, 2.5f, 1e-3f);
    EXPECT_LT(atEnd->position().y, -1.0f);
    EXPECT_NEAR(pastEnd->position().y, 0.25f, 0.05f);
}

TEST_F(HoleTest, AHoleWithADegeneratePolygonIsReportedAndTheGroundStaysWhole) {
    // The errors are expected here, so they are kept out of the test output. The log still records
    // them for ErrorMentions.
    engine::Log::SetEchoToStderr(false);
    const struct {
        const char* name;
        std::vector<Vector2> outline;
        const char* reason;
    } cases[] = {
        {"two points", {{0, 0}, {1, 0}}, "fewer than 3"},
        {"on one line", {{0, 0}, {1, 0}, {2, 0}}, "no area"},
        {"not a number", {{0, 0}, {std::nanf(""), 1}, {1, 0}}, "not a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, an error from an earlier case could satisfy the check for this one.
        log.Clear();
        // Removed at once, so that the old hole cannot run during this case or cut the ground with
        // the new outline.
        engine::Object::DestroyImmediate(&hole->gameObject());
        holeShape->paths = {c.outline};
        MakeHole({1, 0, 0});
        // Placed right over the hole's centre, where it would fall if any opening were cut.
        engine::Rigidbody* ball = Ball({1, 0.3f, 0});
        Run(1.0f);
        EXPECT_TRUE(ErrorMentions({"[OnChangePosition]", "template Level", "object Hole", "hole2DCollider", "degenerate", c.reason}));
        EXPECT_NEAR(ball->position().y, 0.25f, 0.05f) << "the ground should stay whole";
        EXPECT_EQ(groundShape->pathCount(), 1);
        engine::Object::DestroyImmediate(&ball->gameObject());
    }
}

class PressTest : public gimmick_rig::GimmickRig {
protected:
    Factory* Press(float distance) {
        auto* press = AddGimmick<Factory>("Press");
        engine::GameObject& pusher = scene.CreateGameObject("Pusher", &press->transform());
        pusher.transform().SetPosition({0, 3, 0});
        press->pusher = &pusher;
        press->distance = distance;
        // Linear easing makes the height half way through a stroke the plain average: (3 + 1.5) /
        // 2 = 2.25.
        press->ease = engine::Ease::Linear;
        return press;
    }
};

TEST_F(PressTest, WithTheDefaultsItStampsEvery1point2SecondsFromTheFirstFrame) {
    Factory* press = Press(1.5f);
    engine::Transform& pusher = press->pusher->transform();
    Frame();
    // The interval is the sum of the four phases, 0.2 + 0.2 + 0.6 + 0.2, and is known once the
    // first frame has run.
    EXPECT_FLOAT_EQ(press->interval, 1.2f);
    // Down in 0.2 s, held 0.2 s, up in 0.6 s, rest 0.2 s; sampled mid-way through each phase.
    const struct {
        float at;
        // The last three samples lie in the second cycle: 1.3 s is 0.1 s into it, 1.5 s is 0.3 s
        // and 2.3 s is 1.1 s, so they repeat earlier heights.
        float y;
    } samples[] = {{0.1f, 2.25f}, {0.3f, 1.5f}, {0.7f, 2.25f}, {1.1f, 3}, {1.3f, 2.25f}, {1.5f, 1.5f}, {2.3f, 3}};
    float now = engine::Time::deltaTime;  // the first frame has run
    for (const auto& s : samples) {
        Run(s.at - now);
        now = s.at;
        // The tolerance allows for one frame of the fast downstroke: 1.5 units in 0.2 s are 0.15
        // units per 0.02 s frame.
        EXPECT_NEAR(pusher.position().y, s.y, 0.16f) << "at " << s.at << " s";
    }
}

TEST_F(PressTest, WithNoTimeInItsCycleANewStampStartsEveryFrame) {
    Factory* press = Press(1);
    // A cycle of zero length must neither hang the update nor let the timer run on; it restarts in
    // each frame with the timer at 0.
    press->down = press->wait1 = press->up = press->wait2 = 0;
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
        EXPECT_EQ(press->timer, 0) << "frame " << frame;
    }
    EXPECT_EQ(press->interval, 0);
}

TEST_F(PressTest, APressWithoutAPusherSaysSoAndStampsNothing) {
    engine::Log::SetEchoToStderr(false);
    Factory* press = Press(1);
    // Cleared before the first frame, so the press finds the reference missing when it starts.
    press->pusher = nullptr;
    Run(1.5f);
    EXPECT_TRUE(ErrorMentions({"[Factory]", "template Level", "object Press", "missing pusher"}));
}

TEST_F(PressTest, APusherWithABodyIsMovedInThePhysicsStepAndShovesWhatIsUnderIt) {
    // A distance of 2.5 takes the pusher from 3 down to 0.5, through the ball's place at y = 1.
    Factory* press = Press(2.5f);
    auto* body = press->pusher->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    press->pusher->AddComponent<engine::BoxCollider>()->size = {1, 0.2f, 1};
    engine::Rigidbody* ball = AddBody("Ball", {0, 1.0f, 0}, false);
    // Without gravity only the pusher can move the ball, so a lower ball proves contact.
    ball->useGravity = false;
    // At 0.3 s the press is in its hold at the bottom. The plate is 0.2 thick, so its underside is
    // at 0.4 and a ball still at 1 would have been passed through.
    Run(0.3f);
    EXPECT_LT(press->pusher->transform().position().y, 1.0f);
    EXPECT_LT(ball->position().y, 0.6f) << "the stroke passed through the ball";
}

}  // namespace
