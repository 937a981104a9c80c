#pragma once
#include <chrono>

#include "kit/KitText.h"

/// The game-side interstitial pacing record (Data::ad). Creating one starts the pacing clock.
class AdData {
public:
    using Clock = std::chrono::system_clock;

    /// Stored only.
    float loadCheckTime = 0;
    /// Stored only.
    float loadCheckDuration = 5;
    /// Minimum seconds between two interstitials.
    float interstitialDuration = 30;

    AdData() : _interstitialTime(Tovik::KitClock::Now()) {}

    /// More than `interstitialDuration` seconds have passed since the pacing clock last restarted.
    bool IsShowInterstitial() const;
    /// Restarts the pacing clock after an interstitial.
    void OnInterstitialAdEnd() { _interstitialTime = Tovik::KitClock::Now(); }
    /// Restarts the pacing clock after a rewarded advertisement.
    void OnRewardedAdEnd() { _interstitialTime = Tovik::KitClock::Now(); }

private:
    /// When the pacing clock last restarted.
    Clock::time_point _interstitialTime;
};
