/*
 * Checks when an interstitial ad falls due, by advancing a frozen clock past the end of the last
 * ad.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/flow/AdData.h"
#include "kit/KitText.h"

namespace {

struct PacingTest : ::testing::Test {
    engine::LogCapture log;
    // Time moves only through Advance, so the exact limit can be tested; TearDown gives the real
    // clock back to later tests.
    void SetUp() override { Tovik::KitClock::Freeze(std::chrono::system_clock::time_point{} + std::chrono::hours{500000}); }
    void TearDown() override { Tovik::KitClock::Release(); }
};

TEST_F(PacingTest, AnInterstitialIsDueOnlyStrictlyAfterTheDuration) {
    struct Case {
        float duration;
        double elapsed;
        bool due;
    };
    for (Case c : {Case{30, 0, false}, Case{30, 30.0, false}, Case{30, 30.01, true}, Case{20, 20.0, false}, Case{20, 20.01, true}}) {
        SCOPED_TRACE(testing::Message() << c.elapsed << " s after a restart, duration " << c.duration);
        // Built anew for each case, so its waiting time starts at the present frozen moment and
        // earlier advances don't count.
        AdData ad;
        ad.interstitialDuration = c.duration;
        Tovik::KitClock::Advance(c.elapsed);
        EXPECT_EQ(ad.IsShowInterstitial(), c.due);
    }
    EXPECT_TRUE(log.Contains("[AdData.IsShowInterstitial] True = 30.01 > 30"));
    EXPECT_TRUE(log.Contains("[AdData.IsShowInterstitial] False = 30 > 30"));
}

TEST_F(PacingTest, EitherAdEndRestartsTheClock) {
    AdData ad;
    Tovik::KitClock::Advance(45);
    ASSERT_TRUE(ad.IsShowInterstitial());
    ad.OnInterstitialAdEnd();
    EXPECT_FALSE(ad.IsShowInterstitial());
    // Due again 31 s after the ad ended, not 76 s after the start.
    Tovik::KitClock::Advance(31);
    ASSERT_TRUE(ad.IsShowInterstitial());
    ad.OnRewardedAdEnd();
    EXPECT_FALSE(ad.IsShowInterstitial());
}

} // namespace
