#include <gtest/gtest.h>

#include "game/flow/ManualCoroutine.h"
#include "kit/AdService.h"
#include "kit/AnalyticsSdkWrapper.h"
#include "kit/sdk/IAdMediationSdk.h"
#include "tests/kit/KitFixture.h"

using namespace kit_test;
using Tovik::AnalyticsSdkWrapper;
using Tovik::HyperCasual::AdService;

namespace {

class AdServiceTest : public KitTest {
protected:
    std::unique_ptr<AnalyticsSdkWrapper> sink;
    AdService* ad = nullptr;
    engine::GameObject* button = nullptr;

    /// An AdService started against the stand-in, with a ready analytics sink.
    AdService& StartAds() {
        if (!ads) UseAds();
        sink = std::make_unique<AnalyticsSdkWrapper>(nullptr, "");
        sink->Initialize(false);
        // Completing the check sends what the sink had queued, such as its session start. Clearing
        // the events next lets a test compare the full list with what the ads alone sent.
        analytics->Complete(IAnalyticsSdk::DependencyStatus::Available);
        analytics->events.clear();
        auto& go = scene.CreateGameObject("Ads");
        ad = go.AddComponent<AdService>();
        button = &scene.CreateGameObject("EmergencyNext");
        ad->emergencyNextButton = button;
        ManualCoroutine start(ad->CoStart(nullptr, sink.get()));
        // Ten frames are the limit, so a start that never finishes fails the check below and
        // doesn't hang the run.
        for (int i = 0; i < 10 && start.MoveNext(); ++i) Frame();
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_FALSE(start.MoveNext()) << "the ad service did not start";
        return *ad;
    }

    /// Frames (stepping the service as its owner does) until the interstitial is loaded.
    void LoadInterstitial() {
        // 300 frames are 5 seconds at 60 frames per second, which bounds the wait when a load
        // never succeeds.
        for (int i = 0; i < 300 && !ad->InterstitialReady(); ++i) {
            Frame();
            ad->ManualUpdate();
        }
        // A fatal failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(ad->InterstitialReady());
    }
};

TEST_F(AdServiceTest, LoadFailuresBackOffAndAReadyCheckResetsTheCount) {
    StartAds();
    // The delay doubles with each failure, 2, 4, 8 and so on, and stops at 64: the seventh would
    // be 128 but stays at the cap, while the failure count goes on rising.
    const float expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (float t : expected) {
        ad->OnInterstitialLoadFailed();
        EXPECT_EQ(ad->interstitialLoadTimer, t);
    }
    EXPECT_EQ(ad->interstitialLoadFailCount, 7);
    EXPECT_TRUE(log->Contains("Interstitial Load Failed: 7 t=64"));

    // The next request goes out, the stand-in fills it, and the ready check resets the count.
    ad->interstitialLoadTimer = AdService::kClockLoadNow;
    LoadInterstitial();
    EXPECT_EQ(ad->interstitialLoadFailCount, 0);
    EXPECT_EQ(ad->interstitialLoadTimer, AdService::kClockReady);
}

TEST_F(AdServiceTest, OfflineLoadsFailLocallyAndRetryEveryTwoSeconds) {
    // Has to come before the start, so that the very first load already finds no network.
    engine::Device::ForceReachability(engine::Device::NetworkReachability::NotReachable);
    StartAds();
    for (int i = 0; i < 5 * 60; ++i) {
        Frame();
        ad->ManualUpdate();
        if (ad->interstitialLoadFailCount > 0) {
            EXPECT_LE(ad->interstitialLoadTimer, 2.0f);
        }
    }
    // Offline failures don't add up. The count stays at 1, so the delay stays at 2 seconds instead
    // of doubling, and ads can come back soon after the network does.
    EXPECT_EQ(ad->interstitialLoadFailCount, 1);
    int failures = 0;
    for (auto& m : log->messages()) failures += m.text == "Interstitial Load Failed: 1 t=2";
    EXPECT_EQ(failures, 3);  // at about 0, 2 and 4 seconds
    EXPECT_FALSE(ads->IsInterstitialReady("inter-unit"));
    // The request is turned down before it reaches the SDK, so no load call shows up in the log.
    EXPECT_FALSE(log->Contains("LoadInterstitial"));
}

TEST_F(AdServiceTest, RewardedLoadsPauseInterstitialRetries) {
    keys["MediationRewardedAdUnitId"] = "rewarded-unit";
    StartAds();
    // A running countdown would have dropped below 10 after one frame, so an exact 10 proves the
    // pause.
    ad->interstitialLoadTimer = 10;
    ad->LoadRewarded();
    EXPECT_TRUE(log->Contains("LoadRewarded: False False T=-3.4028235e+38"));
    Frame();
    ad->ManualUpdate();
    EXPECT_EQ(ad->interstitialLoadTimer, 10);  // paused while the rewarded load waits or runs
    EXPECT_EQ(ad->rewardedLoadTimer, 0);        // loading
}

TEST_F(AdServiceTest, CountryCodeDecidesTheChinaCheck) {
    struct Case {
        const char* code;
        bool china;
    };
    // Two-letter, three-letter and lower-case codes count, and so does the plain country name. An
    // empty code counts as outside China.
    for (Case c : {Case{"CN", true}, Case{"CHN", true}, Case{"cn", true}, Case{"China", true}, Case{"US", false}, Case{"", false}}) {
        SCOPED_TRACE(c.code);
        adSettings.countryCode = c.code;
        ads.reset();
        StartAds();
        EXPECT_EQ(ad->IsInChina(), c.china);
    }
    EXPECT_TRUE(log->Contains("CountryCode: CHN isInChina=True"));
    EXPECT_TRUE(log->Contains("CountryCode: US isInChina=False"));
}

TEST_F(AdServiceTest, ConsentDialogIsNeededOnlyWhereTheRulesApplyAndNoConsentIsKnown) {
    adSettings.consentDialogState = Tovik::Sdk::SdkConfiguration::ConsentDialogState::Applies;
    StartAds();
    EXPECT_TRUE(ad->NeedGdprDialog());
    EXPECT_TRUE(log->Contains("ConsentDialogState: Applies"));

    ads->SetHasUserConsent(true);
    ads.reset();
    UseAds();
    ads->SetHasUserConsent(true);
    StartAds();
    EXPECT_FALSE(ad->NeedGdprDialog());
}

TEST_F(AdServiceTest, RevenueOfZeroSendsOnlyTheImpression) {
    StartAds();
    Tovik::Sdk::AdInfo info{"banner-unit", "BANNER", "Net", "", 0};
    ad->OnRevenuePaid("banner", info);
    // An impression worth nothing is still reported, but no revenue event goes with it.
    ASSERT_EQ(analytics->Names(), std::vector<std::string>{"ad_impression"});
    const auto& p = analytics->events[0].parameters;
    std::vector<std::string> names, texts;
    for (auto& param : p) {
        names.push_back(param.name);
        texts.push_back(Text(param));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
    EXPECT_EQ(texts[0], "Mediation");
    EXPECT_EQ(texts[1], "Net");
    EXPECT_EQ(texts[5], "USD");

    analytics->events.clear();
    info.revenue = 0.25;
    ad->OnRevenuePaid("interstitial", info);
    // With an amount above zero the revenue event comes first, carrying the ad kind and then the
    // amount as a double.
    ASSERT_EQ(analytics->Names(), (std::vector<std::string>{"tk_revenue", "ad_impression"}));
    EXPECT_EQ(Text(analytics->events[0].parameters[0]), "interstitial");
    EXPECT_EQ(std::get<double>(analytics->events[0].parameters[1].value), 0.25);
}

TEST_F(AdServiceTest, ShowingWithoutAReadyInterstitialReportsItAndEndsAtOnce) {
    StartAds();
    button->SetActive(true);
    ManualCoroutine show(ad->CoShowInterstitial());
    // The coroutine is over at its first step, so a caller waiting for the ad isn't held up, and
    // the emergency button left on above has been hidden.
    EXPECT_FALSE(show.MoveNext());
    EXPECT_EQ(analytics->Names(), std::vector<std::string>{"tk_interstitial_not_ready"});
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(ad->Playing());
}

TEST_F(AdServiceTest, AHangingAdGetsTheEmergencyButtonAndItsClickEndsTheShow) {
    adSettings.hang = true;
    StartAds();
    LoadInterstitial();
    ManualCoroutine show(ad->CoShowInterstitial());
    // True before any MoveNext: the show has already begun once the coroutine is made.
    EXPECT_TRUE(ad->Playing());

    // A second show while one plays ends at once and leaves the button alone.
    button->SetActive(true);
    ManualCoroutine second(ad->CoShowInterstitial());
    EXPECT_FALSE(second.MoveNext());
    EXPECT_TRUE(button->activeSelf());
    // Hidden again so that the loop below notices when the service itself turns it on.
    button->SetActive(false);

    int frames = 0;
    // The limit of 1000 frames, nearly 17 seconds, stops the loop if the button never appears.
    while (!button->activeSelf() && frames < 1000) {
        Frame();
        ad->ManualUpdate();
        show.MoveNext();
        ++frames;
    }
    // 0.05 s is three frames of leeway around the configured wait.
    EXPECT_NEAR(frames / 60.0f, ad->emergencyNextButtonWaitTime, 0.05f);
    ASSERT_TRUE(ads->view().fullScreenVisible);
    ad->OnClickEmergencyNextButton();
    EXPECT_TRUE(ad->LastAdShown());
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(ads->view().fullScreenVisible) << "Next closes the advertisement, not only the wait";
    // The click ends the ad at once, but the waiting coroutine finds out only when it is stepped
    // again.
    Frame();
    EXPECT_FALSE(show.MoveNext());
}

TEST_F(AdServiceTest, AClosedInterstitialEndsTheShowAndTheNextOneLoads) {
    adSettings.autoClose = "always";
    adSettings.closeButtonDelay = 1;
    adSettings.autoCloseDelay = 0;
    StartAds();
    LoadInterstitial();
    ManualCoroutine show(ad->CoShowInterstitial());
    int frames = 0;
    // The limit is 600 frames, or 10 seconds. The ad needs about one: its close button comes after
    // 1 s and is then pressed without delay.
    while (show.MoveNext() && frames++ < 600) {
        Frame();
        ad->ManualUpdate();
    }
    EXPECT_FALSE(ad->Playing());
    EXPECT_TRUE(ad->LastAdShown());
    // The show itself reports the revenue and the impression; there is no "not ready" event among
    // them.
    EXPECT_EQ(analytics->Names(), (std::vector<std::string>{"tk_revenue", "ad_impression"}));
    // The hidden callback queued the next load for the next frame.
    EXPECT_TRUE(AdService::IsQueued(ad->interstitialLoadTimer));
    LoadInterstitial();
}

TEST(AdServiceMath, ConversionValue) {
    struct Case {
        int interstitials, rewarded, expected;
    };
    // The rows fit one point per interstitial and 1.4 per rewarded ad, with the fraction dropped
    // and a cap of 63, the largest six-bit value. So 1 and 1 give 2.4, cut to 2, while 60 and 10
    // give 74, capped to 63.
    for (Case c : {Case{1, 1, 2}, Case{0, 5, 7}, Case{60, 10, 63}, Case{0, 0, 0}, Case{1, 0, 1}, Case{0, 10, 14}}) {
        EXPECT_EQ(AdService::CalcConversionValue(c.interstitials, c.rewarded), c.expected)
            << c.interstitials << " interstitials, " << c.rewarded << " rewarded";
    }
}

TEST_F(AdServiceTest, MRecPositionInDensityIndependentUnits) {
    adSettings.screenDensity = 3;
    UseAds();
    engine::Device::SetScreen(1080, 2340, 480);
    // The position is pure arithmetic on screen size and density, so the service needn't be
    // started.
    AdService service;
    engine::Vector2 bottom = service.CalcMRecPosition(AdService::MRecLayout::Bottom);
    engine::Vector2 center = service.CalcMRecPosition(AdService::MRecLayout::Center);
    // At density 3 the screen is 360 by 780 units. A 300 by 250 ad is centred at (360 - 300) / 2 =
    // 30 and (780 - 250) / 2 = 265. At the bottom, 496.67 + 250 leaves 33.33 units, or 100 pixels,
    // below it.
    EXPECT_FLOAT_EQ(bottom.x, 30);
    EXPECT_NEAR(bottom.y, 496.67f, 0.005f);
    EXPECT_FLOAT_EQ(center.x, 30);
    EXPECT_FLOAT_EQ(center.y, 265);
}

TEST_F(AdServiceTest, MRecRequestsWaitForTheUnitAndTheCreation) {
    keys["MediationMRecAdUnitId"] = "mrec-unit";
    StartAds();
    ad->ShowMRec();
    ad->ManualUpdate();
    EXPECT_FALSE(ads->view().mrecVisible);  // not created yet: the request waits
    ad->InitializeMRec();
    ad->UpdateMRecPosition(AdService::MRecLayout::Bottom);
    // Showing and hiding are only requests; they take effect in ManualUpdate. The one made before
    // the creation is still pending and is carried out here without a second ShowMRec.
    ad->ManualUpdate();
    EXPECT_TRUE(ad->initializedMRec);
    EXPECT_TRUE(ads->view().mrecVisible);
    EXPECT_FLOAT_EQ(ads->view().mrecY, ad->mrecPosition.y);
    ad->HideMRec();
    ad->ManualUpdate();
    EXPECT_FALSE(ads->view().mrecVisible);
}

} // namespace
