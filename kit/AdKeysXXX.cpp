/*
 * Fills the product's key object from the settings section once, at construction; the getters then
 * return those stored copies. Later changes to the settings reach only objects made afterwards.
 */
#include "kit/AdKeysXXX.h"

#include "engine/core/Log.h"
#include "kit/KitSettings.h"

namespace Tovik {

namespace {
// Absent, null and wrongly typed entries all give null, but only the wrong type is logged, by key
// name. A section that is not an object has no entries to find, so each key reads as absent.
std::optional<std::string> Read(const nlohmann::json& section, const char* key) {
    auto it = section.find(key);
    if (it == section.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) {
        // The value itself is never printed: it is a key.
        engine::Log::Error(std::string("[AdKeysXXX] ") + KitSettings::kResourcePath + ": \"adKeys." + key +
                           "\" must be a string; the feature stays off");
        return std::nullopt;
    }
    // An empty string passes through unchanged; HasValue treats it as unset.
    return it->get<std::string>();
}
} // namespace

AdKeysXXX::AdKeysXXX() {
    nlohmann::json s = KitSettings::Section("adKeys");
    _mediationSdkKey = Read(s, "MediationSdkKey");
    _interstitial = Read(s, "MediationInterstitialAdUnitId");
    _rewarded = Read(s, "MediationRewardedAdUnitId");
    _banner = Read(s, "MediationBannerAdUnitId");
    _mrec = Read(s, "MediationMRecAdUnitId");
    _appToken = Read(s, "AttributionAppToken");
    _engagement = Read(s, "AttributionEngagementEventToken");
    _generic = Read(s, "AttributionGenericEventToken");
    _levelEnd = Read(s, "AttributionLevelEndEventToken");
    _levelLoop = Read(s, "AttributionLevelLoopEventToken");
    _levelStart = Read(s, "AttributionLevelStartEventToken");
    _sessionStart = Read(s, "AttributionSessionStartEventToken");
}

} // namespace Tovik
