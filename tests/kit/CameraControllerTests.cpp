/*
 * Tests two ways of driving an engine camera: one eases the camera's transform towards its goals,
 * the other steers a rigidbody towards them with force and torque. A test sets the goals directly
 * or lets a fit work them out from points or a sphere, then steps the controller or calls Converge
 * and reads the pose back from the camera. The fit results are checked against hand-worked
 * positions or against the engine's own projection. Refused input is checked from two sides: the
 * goal or camera stays where it was, and the captured log holds the expected number of errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTestUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "kit/CameraController.h"
#include "kit/PhysicCameraController.h"

using engine::Quaternion;
using engine::Vector3;
using engine::test::Near;

namespace {

struct CameraTest : ::testing::Test {
    engine::Scene scene;
    engine::Camera* camera = nullptr;

    void SetUp() override {
        engine::GameObject& object = scene.CreateGameObject("Camera");
        camera = object.AddComponent<engine::Camera>();
        // With 90 degrees and aspect 1 the view reaches as far sideways and upwards as the
        // distance, since tan(45°) is 1. The expected positions below rest on this.
        camera->fieldOfView = 90;
        camera->SetAspect(1);
    }

    // Where each point lands in the viewport of the camera as it now stands: an answer from the
    // engine's own projection, independent of the fit.
    ::testing::AssertionResult InsideMargins(const std::vector<Vector3>& points, float top, float bottom, float left,
                                             float right) {
        for (const Vector3& p : points) {
            Vector3 v = camera->WorldToViewportPoint(p);
            const float e = 1e-3f;
            // Viewport coordinates run from 0 to 1 with y upwards, so a top margin of 0.25 allows
            // y up to 0.75. A z of 0 or less is not in front of the camera, where x and y could
            // still look valid. The tolerance absorbs rounding for points that a tight fit puts
            // right on an edge.
            if (v.z <= 0 || v.x < left - e || v.x > 1 - right + e || v.y < bottom - e || v.y > 1 - top + e)
                return ::testing::AssertionFailure() << p << " lands at " << v;
        }
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(CameraTest, SmoothingClosesHalfTheGapAtStiffnessOneAndHalfASecond) {
    Tovik::CameraController controller(camera, nullptr);
    controller.PositionGoal = {2, 0, 0};
    controller.TargetGoal = {2, 0, 1};
    controller.FieldOfViewGoal = 50;
    controller.ManualUpdate(0.5f);
    // Half of each gap closes: x goes from 0 to 1 on its way to 2, the field of view from 90 to 70
    // on its way to 50. The second step halves what is left, from 1 to 1.5.
    EXPECT_TRUE(Near(camera->transform().position(), {1, 0, 0}));
    EXPECT_NEAR(camera->fieldOfView, 70, 1e-4f);
    controller.ManualUpdate(0.5f);
    EXPECT_TRUE(Near(camera->transform().position(), {1.5f, 0, 0}));

    controller.PositionGoal = {0, 5, -5};
    controller.TargetGoal = {0, 0, 0};
    controller.Converge();
    EXPECT_TRUE(Near(camera->transform().position(), {0, 5, -5}));
    EXPECT_TRUE(Near(camera->transform().forward(), Vector3(0, -1, 1).normalized()));
    EXPECT_EQ(camera->fieldOfView, 50);

    engine::LogCapture log;
    // Both ManualUpdate and Converge have to refuse a NaN goal, with one error each; once in the
    // transform, NaN would spread through later arithmetic.
    controller.PositionGoal = {NAN, 0, 0};
    controller.ManualUpdate(0.1f);
    controller.Converge();
    EXPECT_TRUE(Near(camera->transform().position(), {0, 5, -5}));
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 2);
}

TEST_F(CameraTest, FitKeepsEveryPointInsideTheMargins) {
    struct Case { float top, bottom, left, right, aspect; Vector3 forward; };
    // The fixed seed gives the same points on each run, so a failing case can be repeated.
    std::mt19937 random(4);
    std::uniform_real_distribution<float> coordinate(-6, 6);
    for (Case c : {Case{0, 0, 0, 0, 1, {0, 0, 1}}, Case{0.25f, 0.1f, 0.05f, 0.3f, 0.5625f, {0, -0.5f, 1}},
                   Case{0.1f, 0.4f, 0.2f, 0.2f, 1.8f, {1, 0.2f, 0.3f}}}) {
        SCOPED_TRACE(c.aspect);
        camera->SetAspect(c.aspect);
        // Upright, as the fit frames with world up and the controller keeps the camera's up.
        camera->transform().SetPositionAndRotation({0, 0, -20}, Quaternion::identity);
        std::vector<Vector3> points;
        for (int i = 0; i < 12; ++i) points.push_back({coordinate(random), coordinate(random), coordinate(random)});
        Tovik::CameraController controller(camera, nullptr);
        controller.FitByMove(c.forward, c.top, c.bottom, c.left, c.right, points);
        controller.Converge();
        EXPECT_TRUE(InsideMargins(points, c.top, c.bottom, c.left, c.right));
    }
}

TEST_F(CameraTest, FitOfTwoCornersAndTheMarginCases) {
    std::vector<Vector3> corners{{-1, -1, 5}, {1, 1, 5}};
    Tovik::CameraController controller(camera, nullptr);
    controller.FitByMove({0, 0, 1}, 0, 0, 0, 0, corners);
    // The corners lie 1 off the axis at depth 5, so a distance of 1 is enough: 5 - 1 = 4. The
    // target sits at the depth of the points.
    EXPECT_TRUE(Near(controller.PositionGoal, {0, 0, 4}, 1e-5f));
    EXPECT_TRUE(Near(controller.TargetGoal, {0, 0, 5}, 1e-5f));
    // A quarter off the top and the bottom leaves half the height, so the usable slope falls from
    // 1 to 0.5 and the distance doubles to 2.
    controller.FitByMove({0, 0, 1}, 0.25f, 0.25f, 0, 0, corners);
    EXPECT_TRUE(Near(controller.PositionGoal, {0, 0, 3}, 1e-5f));

    // A farther point that the bare view slopes rank below a nearer one still has to respect the margin.
    std::vector<Vector3> staggered{{0, 0, 10}, {0, 1.5f, 12}, {0, -0.5f, 10}};
    // At slope 1 the upper edge compares y - z: -10 for the first point and -10.5 for the second.
    // The margin lowers the slope to 0.5, and y - 0.5z gives -5 against -4.5, so now the second
    // point decides.
    controller.FitByMove({0, 0, 1}, 0.25f, 0, 0, 0, staggered);
    controller.Converge();
    EXPECT_TRUE(InsideMargins(staggered, 0.25f, 0, 0, 0));

    // Without points there is nothing to frame, and the goal becomes the camera's present
    // position.
    controller.FitByMove({0, 0, 1}, 0, 0, 0, 0, {});
    EXPECT_TRUE(Near(controller.PositionGoal, camera->transform().position()));

    engine::LogCapture log;
    // This goal is unlike any fit result here, so it shows that a refused fit writes nothing.
    // Margins that add up to 1 leave no height, and a zero forward gives no direction.
    controller.PositionGoal = {7, 7, 7};
    controller.FitByMove({0, 0, 1}, 0.5f, 0.5f, 0, 0, corners);
    controller.FitByMove({0, 0, 0}, 0, 0, 0, 0, corners);
    EXPECT_TRUE(Near(controller.PositionGoal, {7, 7, 7}));
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 2);
}

TEST_F(CameraTest, SphereFitOnASquareScreen) {
    Tovik::CameraController controller(camera, nullptr);
    controller.FitByMoveSphere({0, 0, 1}, {1, 2, 3}, 2, 0, 0);
    // The distance is radius over tangent, 2 / 1 = 2, which puts the camera at z = 1.
    EXPECT_TRUE(Near(controller.PositionGoal, {1, 2, 3 - 2 / std::tan(engine::Mathf::PI / 4)}, 1e-5f));
    EXPECT_TRUE(Near(controller.TargetGoal, {1, 2, 3}));
    camera->SetAspect(0.5f);  // narrow: the sides decide
    // At aspect 0.5 the view reaches sideways only half the distance, so radius 1 needs a distance
    // of 2.
    controller.FitByMoveSphere({0, 0, 1}, {0, 0, 0}, 1, 0, 0);
    EXPECT_TRUE(Near(controller.PositionGoal, {0, 0, -2}, 1e-5f));
    engine::LogCapture log;
    controller.FitByMoveSphere({0, 0, 1}, {0, 0, 0}, NAN, 0, 0);
    controller.FitByMoveSphere({0, 0, 1}, {0, 0, 0}, 1, 0.6f, 0.4f);
    EXPECT_TRUE(Near(controller.PositionGoal, {0, 0, -2}, 1e-5f));
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 2);
}

namespace {

struct PhysicCameraTest : CameraTest {
    engine::Rigidbody* body = nullptr;
    Tovik::PhysicCameraController* controller = nullptr;

    void SetUp() override {
        // The base SetUp has to run first, because the controller below is handed the camera it
        // creates.
        CameraTest::SetUp();
        engine::GameObject& rig = scene.CreateGameObject("Rig");
        rig.AddComponent<engine::SphereCollider>()->radius = 0.5f;
        body = rig.AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->drag = 1;
        body->angularDrag = 1;
        controller = rig.AddComponent<Tovik::PhysicCameraController>();
        controller->rigidbody = body;
        controller->camera = camera;
        controller->positionPid = {20, 0, 8};
        controller->rotationPid = {10, 0, 4};
        controller->ManualStart();
    }
    // Forces are set before Simulate so that the same step integrates them.
    void Run(int steps) {
        const float dt = 0.02f;
        for (int i = 0; i < steps; ++i) {
            engine::Time::BeginFrame(dt);
            controller->ManualFixedUpdate(dt);
            engine::Physics::Simulate(scene, dt);
            scene.FlushDestroys();
        }
    }
};

} // namespace

TEST_F(PhysicCameraTest, FollowsItsGoalAndConvergesWithoutForce) {
    std::vector<Vector3> corners{{-1, -1, 5}, {1, 1, 5}};
    controller->FitByMove({0, 0, 1}, 0, 0, 0, 0, corners);
    EXPECT_TRUE(Near(controller->positionGoal, {0, 0, 4}, 1e-5f));
    Run(400);
    EXPECT_TRUE(Near(camera->transform().position(), {0, 0, 4}, 0.05f));

    controller->positionGoal = {3, 1, 0};
    controller->rotationGoal = Quaternion::Euler(0, 90, 0);
    controller->Converge();
    EXPECT_TRUE(Near(camera->transform().position(), {3, 1, 0}));
    Run(1);
    // Leftover position error or speed after Converge would show up here as a force in the very
    // next step.
    EXPECT_TRUE(Near(controller->lastForce(), {}, 1e-4f));
    EXPECT_TRUE(Near(controller->lastTorque(), {}, 1e-4f));
}

TEST_F(PhysicCameraTest, AWallStopsTheCamera) {
    engine::GameObject& wall = scene.CreateGameObject("Wall");
    wall.transform().SetPosition({0, 0, 3});
    wall.AddComponent<engine::BoxCollider>()->size = {10, 10, 0.5f};
    controller->positionGoal = {0, 0, 8};
    engine::LogCapture log;
    Run(400);
    // The wall's near face is at 3 - 0.25 = 2.75, and the sphere of radius 0.5 touches it with its
    // centre at 2.25; 0.05 is allowed for penetration. The goal at 8 keeps pulling the body
    // against the wall.
    EXPECT_LT(camera->transform().position().z, 3 - 0.25f - 0.5f + 0.05f);
    EXPECT_TRUE(log.Contains("PhysicCamera Collision Wall"));
}
