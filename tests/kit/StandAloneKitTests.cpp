/*
 * Runs the kit's stand-alone parts against fakes: the advertisement wrapper, the attribution
 * events, the CPI kit and the engagement timer. Each test arranges keys and advertisements first,
 * then adds the component to a fresh object, because a component may read its setup as soon as it
 * starts. Results are read back from what the fakes recorded, from the captured log and from the
 * stored preferences. Scene, fakes, log and keys come from the shared fixture.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/flow/ManualCoroutine.h"
#include "kit/Analytics.h"
#include "kit/AttributionWrapper.h"
#include "kit/CpiTestKit.h"
#include "kit/ScalabilityAdWrapper.h"
#include "kit/SystemService.h"
#include "tests/kit/KitFixture.h"

using namespace kit_test;
using Tovik::ScalabilityAdWrapper;
using Tovik::HyperCasual::CpiTestKit;

namespace {

class StandAloneKitTest : public KitTest {
protected:
    ScalabilityAdWrapper* AddWrapper() {
        auto& go = scene.CreateGameObject("ScalabilityAdWrapper");
        return go.AddComponent<ScalabilityAdWrapper>();
    }
};

// Start-up has two stages: the attribution SDK is started within AddWrapper, while the mediation
// SDK reports completion during the next frame. The checks on both sides of Frame() pin that
// order.
TEST_F(StandAloneKitTest, TheWrapperInitialisesTheSdksAndShowsTheBanner) {
    UseAds(false);
    ScalabilityAdWrapper* wrapper = AddWrapper();  // starts when it becomes active
    EXPECT_TRUE(wrapper->startCalled);
    EXPECT_FALSE(wrapper->mediationSdkInitComplete);
    EXPECT_TRUE(attribution->started);
    EXPECT_EQ(attribution->config.appToken, "app-token");
    EXPECT_TRUE(attribution->config.needsCost);
    Frame();
    EXPECT_TRUE(wrapper->mediationSdkInitComplete);
    EXPECT_TRUE(ads->view().bannerVisible);
    EXPECT_FLOAT_EQ(ads->view().bannerColor.a, 0.8f);

    // Every impression's revenue goes to the attribution service.
    Frames(2);
    // Stops the test on an empty list, since the lines below index its first element.
    ASSERT_FALSE(attribution->revenues.empty());
    EXPECT_EQ(attribution->revenues[0].source, "mediation_sdk");
    EXPECT_EQ(attribution->revenues[0].currency, "USD");
    EXPECT_EQ(attribution->revenues[0].adRevenueUnit, "banner-unit");
}

TEST_F(StandAloneKitTest, WithoutAnSdkKeyAdsStayOffAndAttributionStillStarts) {
    // The key must be gone before the wrapper is added, because the wrapper does its start work
    // inside AddWrapper.
    keys.erase("MediationSdkKey");
    UseAds(false);
    ScalabilityAdWrapper* wrapper = AddWrapper();
    EXPECT_TRUE(log->Contains("No Mediation SDK Key. Iniialization Skipped."));
    // The flag means that the initialisation step is over, not that advertisements work: it is set
    // here although the SDK stays uninitialised for the frames that follow.
    EXPECT_TRUE(wrapper->mediationSdkInitComplete);
    EXPECT_TRUE(attribution->started);
    Frames(3);
    EXPECT_FALSE(ads->IsInitialized());

    // The exception arrives without a MoveNext call, so a caller has to guard the creation of the
    // coroutine and not just its stepping.
    EXPECT_THROW(ManualCoroutine(wrapper->CoShowInterstitial()), std::logic_error);
}

TEST_F(StandAloneKitTest, TheServiceReportsTheWrappersAttributionOnce) {
    UseAds(false);
    ScalabilityAdWrapper* wrapper = AddWrapper();
    auto& go = scene.CreateGameObject("SystemService");
    auto* service = go.AddComponent<Tovik::HyperCasual::SystemService>();
    service->ManualStart({}, nullptr);
    Frames(2);
    analytics->Complete(IAnalyticsSdk::DependencyStatus::Available);
    // Asking for the events sends nothing by itself. The count stays 0 until the attribution
    // result arrives through the delegate below.
    service->RequestAttributionEvents(wrapper);
    Frames(2);
    auto before = analytics->Names();
    EXPECT_EQ(std::count(before.begin(), before.end(), "tk_attribution"), 0);

    Tovik::Sdk::AttributionResult result;
    result.network = "Net";
    result.campaign = "Spring";
    // Calls the delegate that the wrapper put into the SDK's config, as the SDK would when a
    // result comes in. Members not set here still travel: the cost goes out as 0.0 and the AdId is
    // logged as empty.
    attribution->config.attributionChangedDelegate(result);
    Frames(3);
    auto names = analytics->Names();
    ASSERT_EQ(std::count(names.begin(), names.end(), "tk_attribution"), 1);
    const auto& event = *std::find_if(analytics->events.begin(), analytics->events.end(),
                                      [](const FakeAnalytics::Logged& e) { return e.name == "tk_attribution"; });
    ASSERT_EQ(event.parameters.size(), 11u);
    EXPECT_EQ(event.parameters[1].name, "attr_network");
    EXPECT_EQ(Text(event.parameters[1]), "Net");
    EXPECT_EQ(event.parameters[9].name, "attr_cost_amount");
    EXPECT_EQ(std::get<double>(event.parameters[9].value), 0.0);
    EXPECT_TRUE(log->Contains("[AttributeionInfo]\n\tAdId: \n\tNetwork: Net\n"));
}

// Failed and won levels both count, so two calls take levelIndex from 0 to 2. Each event carries
// the index from before its own increase, hence 0 and 1. No frame runs in between, which keeps
// totalPlayTime at 0.0 in the stored text.
TEST_F(StandAloneKitTest, TheCpiKitCountsLevelsInItsOwnRecord) {
    auto& go = scene.CreateGameObject("CpiKit");
    auto* kit = go.AddComponent<CpiTestKit>();
    kit->attribution = go.AddComponent<Tovik::HyperCasual::AttributionWrapper>();
    kit->OnLevelEnd(false);
    kit->OnLevelEnd(true);
    EXPECT_EQ(kit->saveData->levelIndex, 2);
    EXPECT_EQ(engine::PlayerPrefs::GetString(CpiTestKit::playerPrefsSaveDataKey), R"({"totalPlayTime":0.0,"levelIndex":2})");
    std::vector<int64_t> indexes;
    std::vector<std::string> names;
    for (const auto& e : kit->analytics->eventQueue()) {
        names.push_back(e.customName);
        // Level events have an empty customName, so they are recognised by their first parameter.
        // The emptiness check has to come first, as an event may have no parameters.
        if (!e.parameters.empty() && e.parameters[0].customName == "level_index") indexes.push_back(e.parameters[0].intValue);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"tk_first_open", "tk_session_start", "", ""}));
    EXPECT_EQ(indexes, (std::vector<int64_t>{0, 1}));

    // A stored record is no first open.
    auto& again = scene.CreateGameObject("CpiKit2");
    auto* second = again.AddComponent<CpiTestKit>();
    // The second kit finds the record that the first one stored under the same preferences key, so
    // it continues at level 2.
    second->EnsureStarted();
    ASSERT_EQ(second->analytics->eventQueue().size(), 1u);
    EXPECT_EQ(second->analytics->eventQueue().front().customName, "tk_session_start");
    EXPECT_EQ(second->saveData->levelIndex, 2);
}

TEST_F(StandAloneKitTest, EngagementEventsCarryTheRemainder) {
    keys["AttributionEngagementEventToken"] = "engage";
    // Adds the engagement token to the fixture's keys by looking it up in the same value map as
    // the others.
    struct Keys : TestKeys {
        std::optional<std::string> AttributionEngagementEventToken() const override { return Get("AttributionEngagementEventToken"); }
    };
    Tovik::AdKeys::OverrideForTests([this] {
        auto k = std::make_shared<Keys>();
        k->values = keys;
        return k;
    });
    auto& go = scene.CreateGameObject("Attribution");
    auto* wrapper = go.AddComponent<Tovik::HyperCasual::AttributionWrapper>();
    wrapper->ManualStart();
    // Drops whatever the start recorded, so that the loop and the counts below see engagement
    // events alone.
    attribution->events.clear();
    int firstAt = 0;
    // 3000 frames of 0.02 s make 60 s, enough for two periods of 30 s. The first event is due at
    // frame 1500 (1500 * 0.02 = 30), with one frame of tolerance for rounding in the float sum.
    // Frames count from 1, which leaves 0 free to mean that no event has come yet.
    for (int frame = 1; frame <= 3000; ++frame) {
        engine::Time::BeginFrame(0.02f);
        wrapper->ManualUpdate();
        if (!attribution->events.empty() && firstAt == 0) firstAt = frame;
    }
    EXPECT_NEAR(firstAt, 1500, 1);
    EXPECT_EQ(attribution->events.size(), 2u);
    EXPECT_EQ(attribution->events[0].eventToken, "engage");
    EXPECT_LT(wrapper->time, 30.0f);
}

} // namespace
