#pragma once
#include <chrono>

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

    AdData() : _interstitialTime(Clock::now()) {}

private:
    /// When the pacing clock last restarted.
    Clock::time_point _interstitialTime;
};
