/*
 * Checks the mapping between world and screen, the choice of the main camera, and which renderers
 * count as visible, all without drawing a frame. The fixture sets a 540 by 960 screen and makes a
 * fresh scene active, so expected pixels can be worked out by hand from the centre at (270, 480).
 * The visibility tests move things and then call UpdateVisibility on the scene's RenderPipeline,
 * since a move is noticed only at that call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"

using namespace engine;

namespace {

// Compares each axis by itself, so a failure shows which one is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The size behind the pixel values in the tests: the centre is (270, 480) and the aspect
        // is 540 / 960 = 0.5625.
        Device::SetScreen(540, 960, 160);
        scene = std::make_unique<Scene>();
        Scene::SetActive(scene.get());
    }
    // Tagged MainCamera by default, so Camera::main() can find it; a test passes another tag for a
    // camera that main() has to pass over.
    Camera& AddCamera(Vector3 position, Quaternion rotation = Quaternion::identity, const char* tag = "MainCamera") {
        GameObject& go = scene->CreateGameObject("Camera");
        go.tag = tag;
        go.transform().SetPositionAndRotation(position, rotation);
        return *go.AddComponent<Camera>();
    }
    std::unique_ptr<Scene> scene;
};

TEST_F(CameraTest, ScreenCentreOfACameraBehindTheOriginIsTheRayThroughTheOrigin) {
    Camera& camera = AddCamera({0, 0, -10});
    Ray ray = camera.ScreenPointToRay(Vector2{270, 480});
    ExpectNear(ray.direction, {0, 0, 1});
    EXPECT_NEAR(ray.origin.x, 0, 1e-4f);
    EXPECT_NEAR(ray.origin.y, 0, 1e-4f);
    // The ray starts on the near plane, not at the camera's position.
    EXPECT_NEAR(ray.origin.z, -10 + camera.nearClipPlane, 1e-3f);
    // The third component is the distance from the camera itself, so it is 10 and not 10 less the
    // near plane.
    ExpectNear(camera.WorldToScreenPoint(Vector3::zero), {270, 480, 10});
}

TEST_F(CameraTest, ScreenAxesFollowTheLeftHandedWorld) {
    // A camera looking along +z sees +x to the right and +y up, origin bottom-left.
    Camera& camera = AddCamera({0, 0, -10});
    Vector3 right = camera.WorldToScreenPoint({1, 0, 0});
    Vector3 up = camera.WorldToScreenPoint({0, 1, 0});
    EXPECT_GT(right.x, 270);
    EXPECT_NEAR(right.y, 480, 1e-3f);
    EXPECT_GT(up.y, 480);
    EXPECT_NEAR(up.x, 270, 1e-3f);
    // A camera turned to look along +x has -z on its right.
    Camera& side = AddCamera({0, 0, 0}, Quaternion::Euler(0, 90, 0), "Untagged");
    EXPECT_GT(side.WorldToScreenPoint({10, 0, -1}).x, 270);
}

TEST_F(CameraTest, FieldOfViewIsTheFullVerticalAngle) {
    Camera& camera = AddCamera({0, 0, 0});
    camera.fieldOfView = 90;
    // At distance 5 the top edge of a 90 degree view is 5 up; the side edge is aspect times that.
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 5, 5}).y, 960, 1e-2f);
    EXPECT_NEAR(camera.aspect(), 540.0f / 960.0f, 1e-6f);
    // With an aspect of 0.5625 the right edge at distance 5 is 5 * 0.5625 = 2.8125 across.
    EXPECT_NEAR(camera.WorldToScreenPoint({5 * camera.aspect(), 0, 5}).x, 540, 1e-2f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    // Turned about all three axes and moved off the origin, so a swapped axis or a wrong rotation
    // order cannot cancel out.
    Camera& camera = AddCamera({1, 4, -8}, Quaternion::Euler(20, -15, 5));
    const Vector3 points[] = {{0, 0, 0}, {2, 1, 3}, {-4, 2, 10}, {0.5f, -1, 1}};
    for (const Vector3& p : points) {
        SCOPED_TRACE(testing::Message() << p);
        Vector3 screen = camera.WorldToScreenPoint(p);
        ExpectNear(camera.ScreenToWorldPoint(screen), p, 2e-3f);
        // The ray through the screen point passes through the world point.
        Ray ray = camera.ScreenPointToRay(screen);
        Vector3 toPoint = p - ray.origin;
        // The cross product's length over the point's distance is the sine of the angle between
        // them, as the direction has unit length. The tolerance therefore means the same for near
        // and far points.
        EXPECT_NEAR(Vector3::Cross(ray.direction, toPoint).magnitude() / toPoint.magnitude(), 0, 1e-3f);
    }
    // Behind the camera, the distance is negative.
    EXPECT_LT(camera.WorldToScreenPoint(camera.transform().position() - camera.transform().forward() * 3).z, 0);
}

TEST_F(CameraTest, OrthographicCameraShowsItsSizeAtAnyDistance) {
    Camera& camera = AddCamera({0, 0, -10});
    camera.orthographic = true;
    // The size is half the view's height, so y = 4 is the top edge, pixel 960, at distance 60 as
    // well as at 11.
    camera.orthographicSize = 4;
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 4, 50}).y, 960, 1e-2f);
    EXPECT_NEAR(camera.WorldToScreenPoint({0, 4, 1}).y, 960, 1e-2f);
    // Taken at the top edge, where a perspective camera's ray would slant; here it stays parallel
    // to the view.
    ExpectNear(camera.ScreenPointToRay(Vector2{270, 960}).direction, {0, 0, 1});
}

TEST_F(CameraTest, TargetTextureAndViewportRectDefineThePixels) {
    Camera& camera = AddCamera({0, 0, -10});
    // The right half and lower half of the screen: 270 by 480 pixels starting at x = 270, so the
    // centre falls at 270 + 135 = 405.
    camera.rect = {0.5f, 0, 0.5f, 0.5f};
    EXPECT_EQ(camera.pixelWidth(), 270);
    EXPECT_EQ(camera.pixelHeight(), 480);
    EXPECT_NEAR(camera.WorldToScreenPoint(Vector3::zero).x, 405, 1e-2f);
    camera.rect = {0, 0, 1, 1};
    // A target texture takes the screen's place as the source of the size: 64 / 32 gives an aspect
    // of 2 and a centre of (32, 16).
    camera.targetTexture = std::make_shared<RenderTexture>(64, 32);
    EXPECT_NEAR(camera.aspect(), 2.0f, 1e-6f);
    ExpectNear(camera.WorldToScreenPoint(Vector3::zero), {32, 16, 10});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    AddCamera({0, 0, 0}, Quaternion::identity, "Untagged");
    Camera& first = AddCamera({0, 0, 1});
    Camera& second = AddCamera({0, 0, 2});
    EXPECT_EQ(Camera::main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    second.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Only the untagged camera is left, as neither a disabled one nor one on an inactive object is
    // listed.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

// ---- culling and visibility callbacks (no GL needed) ----

class VisibilityRecorder final : public Component {
public:
    // Kept in order of arrival, so a test can tell a repeated callback from a single one.
    std::vector<std::string> events;
    void OnBecameVisible() override { events.push_back("visible"); }
    void OnBecameInvisible() override { events.push_back("invisible"); }
};

TEST_F(CameraTest, RenderersHearWhenTheyComeIntoAndGoOutOfView) {
    AddCamera({0, 0, -10});
    GameObject& cube = CreatePrimitive(*scene, PrimitiveType::Cube);
    auto* recorder = cube.AddComponent<VisibilityRecorder>();
    RenderPipeline& pipeline = scene->Service<RenderPipeline>();

    pipeline.UpdateVisibility();
    // The second update changes nothing and must add no event: callbacks mark a change, not a
    // state.
    pipeline.UpdateVisibility();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"visible"}));
    EXPECT_TRUE(cube.GetComponent<MeshRenderer>()->isVisible());

    cube.transform().SetPosition({0, 0, -20});  // behind the camera
    pipeline.UpdateVisibility();
    cube.transform().SetPosition({40, 0, 0});   // far off to the side
    // Two different places out of view in a row still give a single "invisible".
    pipeline.UpdateVisibility();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"visible", "invisible"}));

    // Just inside the edge of the view counts: the box, not the centre, is tested.
    cube.transform().SetPosition({0, 10 * std::tan(30 * Mathf::Deg2Rad) + 0.45f, 0});
    // At distance 10 a 60 degree view reaches 10 * tan 30, about 5.77 up. The centre is 0.45 above
    // that, but a unit cube extends 0.5 below its centre and so still overlaps the view.
    pipeline.UpdateVisibility();
    EXPECT_EQ(recorder->events.back(), "visible");

    // A renderer switched off is seen by nobody; a layer the camera skips is not seen.
    cube.GetComponent<MeshRenderer>()->SetEnabled(false);
    // No update in between: switching the renderer off reports the change at once.
    EXPECT_EQ(recorder->events.back(), "invisible");
    cube.GetComponent<MeshRenderer>()->SetEnabled(true);
    cube.layer = 5;
    // Clears bit 5 alone, so the camera still sees the other layers.
    Camera::main()->cullingMask = ~(1 << 5);
    pipeline.UpdateVisibility();
    EXPECT_EQ(recorder->events.back(), "invisible");
    EXPECT_FALSE(cube.GetComponent<MeshRenderer>()->isVisible());
}

TEST_F(CameraTest, OverriddenBoundsDecideVisibility) {
    AddCamera({0, 0, -10});
    GameObject& cube = CreatePrimitive(*scene, PrimitiveType::Cube);
    cube.transform().SetPosition({100, 0, 0});
    auto* renderer = cube.GetComponent<MeshRenderer>();
    RenderPipeline& pipeline = scene->Service<RenderPipeline>();
    pipeline.UpdateVisibility();
    EXPECT_FALSE(renderer->isVisible());
    // The cube stays at x = 100; only the box used for the check grows until it takes in the view.
    renderer->SetBounds(Bounds(Vector3::zero, Vector3::one * 5000));
    pipeline.UpdateVisibility();
    EXPECT_TRUE(renderer->isVisible());
    // Goes back to the cube's own bounds, which are still out of view.
    renderer->ResetBounds();
    pipeline.UpdateVisibility();
    EXPECT_FALSE(renderer->isVisible());
}

} // namespace
