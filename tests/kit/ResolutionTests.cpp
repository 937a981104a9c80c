#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"
#include "kit/SystemService.h"
#include "tests/kit/KitFixture.h"

using namespace kit_test;
using Tovik::HyperCasual::SystemService;

namespace {

/// A service on a 1080 × 2340 screen at 440 dpi with a fresh record, without the rest of its start.
class ResolutionTest : public KitTest {
protected:
    SystemService* service = nullptr;

    void SetUp() override {
        KitTest::SetUp();
        service = scene.CreateGameObject("SystemService").AddComponent<SystemService>();
        service->physicalWidth = 1080;
        service->physicalHeight = 2340;
        service->physicalDpi = 440;
        service->saveData = std::make_unique<SystemService::SaveData>();
        service->saveData->renderDpi = service->UpdateResolution(250, 1);
    }
    /// One quality step after a level at `fps`.
    void Level(float fps) { service->TryChangeResolution(1000 / fps); }
    float Dpi() const { return service->saveData->renderDpi; }
    int Msaa() const { return service->saveData->msaa; }
};

TEST_F(ResolutionTest, TheRenderScaleFollowsTheDpiAndKeepsTheShorterSideAtTheMinimum) {
    EXPECT_NEAR(service->renderScale, 250.0f / 440, 1e-6f);
    EXPECT_EQ(service->ScreenWidth(), 614);
    EXPECT_EQ(service->ScreenHeight(), 1330);
    EXPECT_NEAR(engine::QualitySettings::renderScale(), 0.568f, 1e-3f);
    EXPECT_EQ(engine::QualitySettings::shadowResolution(), 2048);  // long side 1330: the smallest above it
    EXPECT_TRUE(engine::QualitySettings::active().opaqueTexture);

    float effective = service->UpdateResolution(150, 4);
    EXPECT_NEAR(service->renderScale, 0.4444f, 1e-4f);
    EXPECT_EQ(service->ScreenWidth(), 480);
    EXPECT_NEAR(effective, 440 * 0.4444f, 0.05f);
    EXPECT_EQ(engine::QualitySettings::antiAliasing(), 4);
    EXPECT_EQ(engine::QualitySettings::shadowResolution(), 2048);  // long side 1040

    service->UpdateResolution(250, 3);
    EXPECT_EQ(engine::QualitySettings::antiAliasing(), 1) << "a count other than 1, 2 or 4 is applied as 1";

    // Past every shadow resolution the largest preset is taken, logged as index -1.
    service->physicalWidth = 2500;
    service->physicalHeight = 5000;
    service->UpdateResolution(440, 1);
    EXPECT_EQ(engine::QualitySettings::shadowResolution(), 4096);
    EXPECT_TRUE(log->Contains("shadow=4096 msaa=1 index=-1"));

    service->resolutionSettings.renderPresets.clear();
    service->UpdateResolution(440, 1);
    EXPECT_TRUE(log->Contains("解像度がありえない: "));
}

TEST_F(ResolutionTest, TheShadowMapFollowsTheRenderedSizeWhenTheDpiIsAboveTheScreens) {
    // A 540 x 960 desktop window at 96 dpi asked for 250: drawn at 540 x 960, not 1406 x 2500.
    service->physicalWidth = 540;
    service->physicalHeight = 960;
    service->physicalDpi = 96;
    service->UpdateResolution(250, 1);
    EXPECT_FLOAT_EQ(service->renderScale, 1);
    EXPECT_EQ(engine::QualitySettings::shadowResolution(), 1024);
    EXPECT_TRUE(log->Contains("shadow=1024 msaa=1 index=0"));
}

TEST_F(ResolutionTest, FastLevelsRaiseTheDpiFirstThenTheAntiAliasing) {
    std::vector<float> dpis;
    for (int i = 0; i < 12 && Msaa() == 1; ++i) {
        Level(60);
        dpis.push_back(Dpi());
    }
    // 250 × 1.1^k until the physical 440 caps it, one step per level, msaa untouched meanwhile.
    ASSERT_EQ(dpis.size(), 7u);
    EXPECT_NEAR(dpis[0], 275, 0.01f);
    EXPECT_NEAR(dpis[4], 250 * 1.61051f, 0.05f);
    EXPECT_FLOAT_EQ(dpis[5], 440);
    EXPECT_FLOAT_EQ(dpis[6], 440);
    EXPECT_EQ(Msaa(), 2) << "the level after the cap raises the anti-aliasing";
    Level(60);
    EXPECT_EQ(Msaa(), 4);
    Level(60);
    EXPECT_EQ(Msaa(), 4);
    EXPECT_FLOAT_EQ(Dpi(), 440);
    // The record holds the step.
    EXPECT_NE(engine::PlayerPrefs::GetString(SystemService::playerPrefsSaveDataKey).find("\"msaa\":4"), std::string::npos);
}

TEST_F(ResolutionTest, SlowLevelsLowerTheAntiAliasingFirstThenTheDpiDownToTheMinimum) {
    service->saveData->msaa = 4;
    Level(40);
    EXPECT_EQ(Msaa(), 2);
    Level(40);
    EXPECT_EQ(Msaa(), 1);
    Level(40);
    EXPECT_EQ(Msaa(), 1);
    EXPECT_FLOAT_EQ(Dpi(), 250);

    for (int i = 0; i < 10; ++i) Level(20);
    EXPECT_EQ(service->ScreenWidth(), 480);
    EXPECT_NEAR(Dpi(), 440 * 480.0f / 1080, 0.01f);
    Level(30);  // between 24 and 55: nothing
    EXPECT_NEAR(Dpi(), 440 * 480.0f / 1080, 0.01f);
}

} // namespace
