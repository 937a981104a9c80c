#pragma once
#include <optional>
#include <string>

#include "kit/sdk/IAttributionSdk.h"

namespace Tovik {

/// The install attribution as the attribution service reports it.
struct AttributionInfo {
    std::string AdId, Network, AdGroup, Campaign, Creative, ClickLabel, TrackerName, TrackerToken, CostType;
    std::optional<double> CostAmount;
    std::string CostCurrency;

    /// Field by field from the SDK's result.
    static AttributionInfo From(const Sdk::AttributionResult& result);
    /// "[AttributeionInfo]\n" and one tab-indented line per field.
    std::string ToString() const;
};

} // namespace Tovik
