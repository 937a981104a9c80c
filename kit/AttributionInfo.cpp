/*
 * Copies the attribution SDK's result into the kit's own record and renders that record as
 * multi-line text for the log.
 */
#include "kit/AttributionInfo.h"

#include "engine/core/FloatText.h"

namespace Tovik {

AttributionInfo AttributionInfo::From(const Sdk::AttributionResult& r) {
    // Filled by position, so this order must match the member order in the struct.
    return {r.adid, r.network, r.adgroup, r.campaign, r.creative, r.clickLabel, r.trackerName, r.trackerToken, r.costType,
            r.costAmount, r.costCurrency};
}

std::string AttributionInfo::ToString() const {
    std::string s = "[AttributeionInfo]\n";
    s += "\tAdId: " + AdId + "\n";
    s += "\tNetwork: " + Network + "\n";
    s += "\tAdGroup: " + AdGroup + "\n";
    s += "\tCampaign: " + Campaign + "\n";
    s += "\tCreative: " + Creative + "\n";
    s += "\tClickLabel: " + ClickLabel + "\n";
    s += "\tTrackerName: " + TrackerName + "\n";
    s += "\tTrackerToken: " + TrackerToken + "\n";
    s += "\tCostType: " + CostType + "\n";
    // A missing cost prints the same as a cost of 0.
    s += "\tCostAmount: " + engine::FormatDouble(CostAmount.value_or(0)) + "\n";
    s += "\tCostCurrency: " + CostCurrency + "\n";
    return s;
}

} // namespace Tovik
