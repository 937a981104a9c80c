/*
 * Checks conversions from world to screen and from screen to a rectangle's local space. The
 * fixture fixes the screen at 1080 by 1920, puts the camera 10 units before the origin and the
 * panel at the screen centre, so expected pixels can be computed by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/math/MathTestUtil.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "util/PositionUtil.h"

using engine::Vector2;
using engine::Vector3;
using engine::test::Near;

namespace {

struct PositionUtilTest : ::testing::Test {
    engine::Scene scene;
    engine::Camera* camera = nullptr;
    engine::RectTransform* rect = nullptr;
    float pixelsPerUnitAt10 = 0;  ///< screen pixels per world unit on the plane 10 units ahead

    void SetUp() override {
        engine::Device::SetScreen(1080, 1920, 440);
        engine::GameObject& cameraObject = scene.CreateGameObject("Camera");
        cameraObject.transform().SetPosition({0, 0, -10});
        camera = cameraObject.AddComponent<engine::Camera>();
        // Half the screen height over the tangent of half a 60° view angle, divided by the
        // distance: 960 / 0.577 / 10 is about 166 pixels per unit.
        pixelsPerUnitAt10 = 960 / std::tan(30 * engine::Mathf::Deg2Rad) / 10;

        rect = scene.CreateGameObject("Panel").AddComponent<engine::RectTransform>();
        rect->SetPosition({540, 960, 0});
    }
};

} // namespace

TEST_F(PositionUtilTest, WorldPointsLandWhereTheCameraSeesThem) {
    EXPECT_TRUE(Near(PositionUtil::WorldPositionToCanvasOverlayPosition(*camera, {0, 0, 0}), {540, 960}, 1e-2f));
    EXPECT_TRUE(Near(PositionUtil::WorldPositionToCanvasOverlayPosition(*camera, {1, -2, 0}),
                     {540 + pixelsPerUnitAt10, 960 - 2 * pixelsPerUnitAt10}, 1e-2f));
}

TEST_F(PositionUtilTest, ScreenPointsReadInTheRectanglesOwnSpace) {
    EXPECT_TRUE(Near(PositionUtil::ScreenPositionToCanvasOverlayLocalPosition(*rect, {600, 1000}), {60, 40}, 1e-3f));
    // At double scale a local unit covers two pixels, so the same (60, 40) offset reads as (30,
    // 20).
    rect->SetLocalScale({2, 2, 1});
    EXPECT_TRUE(Near(PositionUtil::ScreenPositionToCanvasOverlayLocalPosition(*rect, {600, 1000}), {30, 20}, 1e-3f));
    EXPECT_TRUE(Near(PositionUtil::WorldPositionToCanvasScreenLocalPosition(*camera, *rect, {1, 0, 0}),
                     {pixelsPerUnitAt10 / 2, 0}, 1e-2f));
}
