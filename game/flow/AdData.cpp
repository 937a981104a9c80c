/*
 * Decides whether enough time has passed for another interstitial; the comparison is strict, so
 * with the default of 30 exactly 30 seconds still gives false.
 */
#include "game/flow/AdData.h"

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"

bool AdData::IsShowInterstitial() const {
    double elapsed = std::chrono::duration<double>(Tovik::KitClock::Now() - _interstitialTime).count();
    bool result = elapsed > interstitialDuration;
    engine::Log::Info(std::string("[AdData.IsShowInterstitial] ") + Tovik::KitText::TrueFalse(result) + " = " +
                      engine::FormatDouble(elapsed) + " > " + engine::FormatFloat(interstitialDuration));
    return result;
}
