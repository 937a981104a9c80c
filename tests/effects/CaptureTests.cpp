/*
 * Checks a camera that copies the tagged main camera and draws into a texture sized as a fraction
 * of the screen. The fixture sets the screen to 1080 × 1920 and makes the main camera. Each test
 * then builds its capture object with Capture, steps frames with Run where time matters, and looks
 * at the texture or the copied camera values.
 */
#include <gtest/gtest.h>

#include "EffectFixture.h"
#include "effects/CaptureSceneCamera.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

using namespace engine;

namespace {

class CaptureTest : public effects_test::EffectFixture {
protected:
    Camera* main = nullptr;

    void SetUp() override {
        EffectFixture::SetUp();
        Device::SetScreen(1080, 1920, 440);
        GameObject& go = scene.CreateGameObject("Main Camera");
        go.tag = "MainCamera";
        main = go.AddComponent<Camera>();
    }

    // The fields go in before the object is activated, since a bad resolution is reported in that
    // step and not in a later frame.
    CaptureSceneCamera& Capture(float resolution) {
        GameObject& go = Inactive("Capture");
        auto* camera = go.AddComponent<Camera>();
        auto* capture = go.AddComponent<CaptureSceneCamera>();
        capture->_selfCamera = camera;
        capture->_resolution = resolution;
        go.SetActive(true);
        return *capture;
    }
};

TEST_F(CaptureTest, TextureIsAFractionOfTheScreenAndKeepsItsObjectWhenTheScreenChanges) {
    CaptureSceneCamera& capture = Capture(0.5f);
    auto texture = capture.RenderTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 540);
    EXPECT_EQ(texture->height(), 960);
    EXPECT_EQ(capture._targetCamera.get(), main);
    Run(0.1f);
    EXPECT_EQ(capture.RenderTexture().get(), texture.get());
    EXPECT_EQ(texture->width(), 540);

    // Floored: 0.5 of 1081 is 540.
    Device::SetScreen(1081, 1279, 440);
    // One frame is enough for the new size to arrive, and it resizes the same object.
    Run(0.05f);
    EXPECT_EQ(capture.RenderTexture().get(), texture.get());  // materials showing it stay connected
    EXPECT_EQ(texture->width(), 540);
    // 0.5 of 1279 is 639.5, floored as well.
    EXPECT_EQ(texture->height(), 639);
}

TEST_F(CaptureTest, FollowsTheMainCameraEveryFrame) {
    CaptureSceneCamera& capture = Capture(0.25f);
    main->transform().SetPositionAndRotation({1, 2, -9}, Quaternion::Euler(12, 30, 0));
    main->fieldOfView = 33;
    main->nearClipPlane = 0.7f;
    main->farClipPlane = 80;
    Run(0.05f);
    const Camera& self = *capture._selfCamera;
    EXPECT_LT((self.transform().position() - Vector3(1, 2, -9)).magnitude(), 1e-5f);
    EXPECT_LT(Quaternion::Angle(self.transform().rotation(), Quaternion::Euler(12, 30, 0)), 1e-3f);
    EXPECT_FLOAT_EQ(self.fieldOfView, 33);
    EXPECT_FLOAT_EQ(self.nearClipPlane, 0.7f);
    EXPECT_FLOAT_EQ(self.farClipPlane, 80);

    // A main camera that goes is replaced by the next one at the next frame.
    Object::DestroyImmediate(&main->gameObject());
    GameObject& other = scene.CreateGameObject("Other Camera");
    // The name differs from the first camera's; the tag is what they share.
    other.tag = "MainCamera";
    auto* replacement = other.AddComponent<Camera>();
    replacement->fieldOfView = 50;
    Run(0.05f);
    EXPECT_EQ(capture._targetCamera.get(), replacement);
    EXPECT_FLOAT_EQ(self.fieldOfView, 50);
}

TEST_F(CaptureTest, ANonPositiveResolutionIsReportedAndTakenAsOne) {
    // Listens before Capture runs, as the report comes during activation with no frame run.
    LogCapture log;
    CaptureSceneCamera& capture = Capture(0);
    EXPECT_TRUE(log.Contains("_resolution"));
    // 1 × 1080: a resolution of 0 ends as the full width instead of an empty texture.
    EXPECT_EQ(capture.RenderTexture()->width(), 1080);
}

} // namespace
