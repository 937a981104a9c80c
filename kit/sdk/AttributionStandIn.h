#pragma once
#include <optional>
#include <string>

#include "kit/sdk/IAttributionSdk.h"
#include "kit/sdk/SdkPumped.h"

namespace Tovik::Sdk {

/// A local attribution service: once started it reports a synthetic install attribution after a
/// delay, and stores every tracked event (name: its token, parameters: its callback parameters)
/// and ad revenue (name "ad_revenue") in the event store under the service name "attribution".
/// The delay and the attribution come from the "attribution" section of the kit's settings file:
/// `attributionDelay` (s, default 3), and `network`, `adgroup`, `campaign`, `creative`,
/// `clickLabel`, `trackerName`, `trackerToken`, `costType`, `costAmount`, `costCurrency`.
class AttributionStandIn final : public IAttributionSdk, public SdkPumped {
public:
    void Start(AttributionConfig config) override;
    void TrackEvent(const AttributionEvent& event) override;
    void TrackAdRevenue(const AttributionAdRevenue& adRevenue) override;
    std::string GetAdid() const override { return _started ? _adid : std::string(); }
    void Pump(float dt) override;

    bool started() const { return _started; }

private:
    AttributionConfig _config;
    AttributionResult _result;
    std::string _adid;
    bool _started = false;
    std::optional<float> _reportTimer;  ///< s until the attribution is reported
};

} // namespace Tovik::Sdk
