/*
 * Checks how the level camera turns screen points into world points, which parts it picks up at
 * level start, and what walls and markers its target sets up. The expected numbers are worked out
 * from the fixture's view geometry instead of being read back from the camera. Pointer tests call
 * StartLevel, set a position through Input or Data::input, then compare points. Wall tests need a
 * scene update after StartLevel as well, because the target builds its walls only when it runs as
 * a component.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/camera/LevelCameraTarget.h"
#include "game/player/LevelRig.h"

using engine::Vector3;

namespace {

// The fixture's camera: at (0, 0, -10) looking along +z, 60° vertical field of view, 1080 × 1920.
const float kHalfHeightAtPlane = 10 * std::tan(30.0f * 3.14159265f / 180);  // world units at z = 0
const float kHalfWidthAtPlane = kHalfHeightAtPlane * 1080.0f / 1920.0f;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class LevelCameraTest : public level_rig::LevelRig {};

TEST_F(LevelCameraTest, PointerRaysMeetThePlayPlanes) {
    StartLevel();
    // Every expected point below assumes the fixture's view, so the test stops here if the level
    // camera took another one.
    ASSERT_EQ(levelCamera->mainCamera.get(), camera);
    struct Case {
        const char* what;
        engine::Vector2 screen;
        float z;
        Vector3 expected;
    };
    // Screen y grows upwards, so 1920 is the top edge. The plane z = 2 is 12 units from the camera
    // instead of 10, which scales both half extents by 1.2: the bottom-left corner lands at about
    // (-3.897, -6.928, 2).
    const Case cases[] = {
        {"centre on z = 0", {540, 960}, 0, {0, 0, 0}},
        {"top centre on z = 0", {540, 1920}, 0, {0, kHalfHeightAtPlane, 0}},
        {"right edge on z = 0", {1080, 960}, 0, {kHalfWidthAtPlane, 0, 0}},
        {"bottom-left on z = 2", {0, 0}, 2, {-kHalfWidthAtPlane * 1.2f, -kHalfHeightAtPlane * 1.2f, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Input::SetMousePosition(c.screen);
        ExpectNear(levelCamera->RaycastXY(c.z), c.expected);
    }

    // Looking down from the bottom edge to the floor y = -1: z = -10 + 1 / tan 30°.
    engine::Input::SetMousePosition({540, 0});
    // The bottom-edge ray falls tan 30°, about 0.577, for each unit forward. Dropping 1 unit
    // therefore takes about 1.732 units, which gives z of about -8.268.
    ExpectNear(levelCamera->RaycastXZ(-1), {0, -1, -10 + 1 / std::tan(30.0f * 3.14159265f / 180)});
}

TEST_F(LevelCameraTest, ARayAlongThePlaneGivesAFinitePoint) {
    StartLevel();
    engine::Input::SetMousePosition({540, 960});  // straight ahead, parallel to y = 0
    Vector3 p = levelCamera->RaycastXZ(0);
    // A parallel ray has no single meeting point, so only finiteness is required and the point
    // itself is left open.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(LevelCameraTest, FingerMovementOnThePlane) {
    StartLevel();
    Data::input->pointerDownPosition = {300, 700, 0};
    Data::input->prevPointerDownPosition = {300, 700, 0};
    ExpectNear(levelCamera->RaycastDiffXY(0), {0, 0, 0}, 1e-5f);

    Data::input->pointerDownPosition = {310, 700, 0};  // 10 pixels to the right
    // The screen's 1920 pixels span about 11.547 units at z = 0, so 10 pixels make about 0.060
    // units. The vertical scale also serves for a sideways move because the view has the same
    // aspect ratio as the screen.
    ExpectNear(levelCamera->RaycastDiffXY(0), {10 * 2 * kHalfHeightAtPlane / 1920, 0, 0}, 1e-4f);
}

TEST_F(LevelCameraTest, StartLevelTakesTheFirstActivePartsOfTheRig) {
    engine::GameObject& off = scene.CreateGameObject("OffCamera", &levelCamera->transform());
    off.AddComponent<engine::VirtualCamera>();
    // The inactive camera is the earlier of the two siblings, so a search that ignored the active
    // state would find it before the live one.
    off.SetActive(false);
    auto* live = scene.CreateGameObject("VirtualCamera", &levelCamera->transform()).AddComponent<engine::VirtualCamera>();
    StartLevel();

    EXPECT_EQ(levelCamera->virtualCamera.get(), live);
    EXPECT_NE(levelCamera->cameraTarget.get(), nullptr);
    EXPECT_NE(levelCamera->impulse.get(), nullptr);
}

TEST_F(LevelCameraTest, TheRigTemplateGivesTheCameraEveryPart) {
    auto rig = engine::Resources::Load<engine::Template>("Levels/Parts/LevelCamera");
    ASSERT_NE(rig, nullptr);
    engine::GameObject* copy = engine::Instantiate(*rig, &level->transform());
    ASSERT_NE(copy, nullptr);
    // Hides the fixture's member of the same name: from here on, `camera` is the LevelCamera of
    // the instantiated copy.
    auto* camera = copy->GetComponent<LevelCamera>();
    ASSERT_NE(camera, nullptr);
    camera->StartLevel();
    ASSERT_NE(camera->virtualCamera.get(), nullptr);
    EXPECT_NE(camera->cameraTarget.get(), nullptr);
    EXPECT_NE(camera->impulse.get(), nullptr);
    EXPECT_EQ(camera->virtualCamera->follow.get(), &camera->cameraTarget->transform());
}

class LevelCameraTargetTest : public level_rig::LevelRig {
protected:
    // Sets the three sides before anything runs, since the walls are built once, in the first
    // update, from the flags as they stand then.
    LevelCameraTarget* AddWalls(bool left, bool top, bool right) {
        auto* target = scene.CreateGameObject("CameraTarget", &level->transform()).AddComponent<LevelCameraTarget>();
        target->colliderLeft = left;
        target->colliderTop = top;
        target->colliderRight = right;
        StartLevel();
        return target;
    }
    // Finds walls by object name and keeps the child order. Callers index the result as left, top,
    // right, so renaming the walls or creating them in another order breaks the tests.
    static std::vector<engine::Transform*> Walls(const LevelCameraTarget& target) {
        std::vector<engine::Transform*> walls;
        for (engine::Transform* child : target.transform().children())
            if (child->gameObject().name == "Wall") walls.push_back(child);
        return walls;
    }
};

TEST_F(LevelCameraTargetTest, WallsStandHalfAUnitOutsideTheScreenEdges) {
    LevelCameraTarget* target = AddWalls(true, true, true);
    EXPECT_TRUE(Walls(*target).empty()) << "nothing before the component runs";
    // Made outside a frame, the component starts and takes its first step in the next one: the
    // frame after the level was made, once the camera has been placed.
    scene.Update();

    auto walls = Walls(*target);
    ASSERT_EQ(walls.size(), 3u);
    // The walls are 1 unit thick, so a centre half a unit outside puts the inner face exactly on
    // the screen edge: the left wall sits at x of about -3.748, the top one at y of about 6.274.
    const Vector3 expected[] = {{-kHalfWidthAtPlane - 0.5f, 0, 0},
                                {0, kHalfHeightAtPlane + 0.5f, 0},
                                {kHalfWidthAtPlane + 0.5f, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(walls[size_t(i)]->position(), expected[i]);
        // The turn follows the index: 0° for the left wall, 90° for the top one, 180° for the
        // right one. At 90° the thin local x axis points up, so the same scale serves all three.
        EXPECT_NEAR(walls[size_t(i)]->localEulerAngles().z, 90.0f * float(i), 1e-3f);
        EXPECT_EQ(walls[size_t(i)]->localScale(), Vector3(1, 100, 100));
        EXPECT_NE(walls[size_t(i)]->gameObject().GetComponent<engine::BoxCollider>(), nullptr);
    }

    // A second update must not add another three walls.
    scene.Update();
    EXPECT_EQ(Walls(*target).size(), 3u) << "built once";
}

TEST_F(LevelCameraTargetTest, OnlyTheTopWall) {
    LevelCameraTarget* target = AddWalls(false, true, false);
    scene.Update();
    auto walls = Walls(*target);
    ASSERT_EQ(walls.size(), 1u);
    ExpectNear(walls[0]->position(), {0, kHalfHeightAtPlane + 0.5f, 0});
    // The angle belongs to the side and not to the position in the list: the top wall is turned by
    // 90° even when it is the only one.
    EXPECT_NEAR(walls[0]->localEulerAngles().z, 90, 1e-3f);
}

TEST_F(LevelCameraTargetTest, AWallStopsABodyFlungAtTheScreenEdge) {
    LevelCameraTarget* target = AddWalls(false, false, true);
    scene.Update();
    ASSERT_EQ(Walls(*target).size(), 1u);
    engine::Physics::gravity = {0, 0, 0};
    // Starts 1 unit inside the right edge. At 20 units per second the body would cross that edge
    // after 0.05 seconds if no wall held it, and with gravity off it flies straight along x.
    auto* body = AddBody("Body", {kHalfWidthAtPlane - 1, 0, 0}, false, false);
    body->SetVelocity({20, 0, 0});
    Step(50);
    EXPECT_LT(body->position().x, kHalfWidthAtPlane);
}

TEST_F(LevelCameraTargetTest, TheMarkerChildrenSpanTheRectangle) {
    auto* target = scene.CreateGameObject("CameraTarget", &level->transform()).AddComponent<LevelCameraTarget>();
    auto& low = scene.CreateGameObject("Low", &target->transform());
    auto& high = scene.CreateGameObject("High", &target->transform());
    target->width = 6;
    target->bottom = -1;
    target->top = 8;
    // Called directly, with no level start or update. The width is split evenly around the target,
    // so 6 gives x = -3 and x = 3, while bottom and top are taken as the y values unchanged.
    target->OnValidate();
    EXPECT_EQ(low.transform().localPosition(), Vector3(-3, -1, 0));
    EXPECT_EQ(high.transform().localPosition(), Vector3(3, 8, 0));
}

}  // namespace
