#pragma once
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "kit/AnalyticsSdkWrapper.h"
#include "kit/AttributionInfo.h"

namespace Tovik {
class AdKeys;
}

namespace Tovik::HyperCasual {

/// Starts the attribution SDK and sends its token events, generic events, user properties and
/// ad revenue. Idle until ManualStart; its owner steps it with ManualUpdate.
class AttributionWrapper : public engine::Component {
public:
    /// Seconds between two engagement token events.
    float engagementEventInterval = 30;
    std::shared_ptr<const AdKeys> adKeys;
    float time = 0;  ///< engagement accumulator, s

    AttributionWrapper();
    ~AttributionWrapper() override;

    void ManualStart();
    /// Adds the frame time; sends the engagement token once per interval, keeping the remainder.
    void ManualUpdate();
    void OnLevelStart();
    void OnLevelEnd(bool justLooped);
    /// The generic event of `data`, tracked even with an empty generic token.
    void SendEvent(const AnalyticsSdkWrapper::Event& data);
    /// A bare event with `token`; nothing for an empty token.
    void SendEvent(std::string_view token);
    /// A prepared attribution event.
    void SendEvent(const Sdk::AttributionEvent& ev);
    void SendUserProperty(const std::vector<std::pair<std::string, std::string>>& data);
    void SendMediationRevenueEvent(double revenue, std::string_view networkName, std::string_view adUnitId,
                                   std::string_view placement);
    /// The install attribution; empty until the attribution SDK reports.
    const std::optional<AttributionInfo>& Attribution() const { return _attribution; }

private:
    std::string Token(std::optional<std::string> (AdKeys::*key)() const) const;

    std::optional<AttributionInfo> _attribution;
    std::shared_ptr<AttributionWrapper*> _self;
};

} // namespace Tovik::HyperCasual
