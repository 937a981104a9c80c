#pragma once
#include <optional>
#include <string>

#include "kit/AdKeys.h"

namespace Tovik {

/// This product's keys, read from the "adKeys" section of the kit's settings file when created.
/// A key missing from the file is null; an empty one is empty; both switch their feature off.
class AdKeysXXX final : public AdKeys {
public:
    AdKeysXXX();

    std::optional<std::string> MediationSdkKey() const override { return _mediationSdkKey; }
    std::optional<std::string> MediationInterstitialAdUnitId() const override { return _interstitial; }
    std::optional<std::string> MediationRewardedAdUnitId() const override { return _rewarded; }
    std::optional<std::string> MediationBannerAdUnitId() const override { return _banner; }
    std::optional<std::string> MediationMRecAdUnitId() const override { return _mrec; }
    std::optional<std::string> AttributionAppToken() const override { return _appToken; }
    std::optional<std::string> AttributionEngagementEventToken() const override { return _engagement; }
    std::optional<std::string> AttributionGenericEventToken() const override { return _generic; }
    std::optional<std::string> AttributionLevelEndEventToken() const override { return _levelEnd; }
    std::optional<std::string> AttributionLevelLoopEventToken() const override { return _levelLoop; }
    std::optional<std::string> AttributionLevelStartEventToken() const override { return _levelStart; }
    std::optional<std::string> AttributionSessionStartEventToken() const override { return _sessionStart; }

private:
    std::optional<std::string> _mediationSdkKey, _interstitial, _rewarded, _banner, _mrec, _appToken, _engagement,
        _generic, _levelEnd, _levelLoop, _levelStart, _sessionStart;
};

} // namespace Tovik
