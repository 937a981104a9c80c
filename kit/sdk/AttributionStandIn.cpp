/*
 * Simulates an install-attribution service. Start keeps the configuration, finds or creates a
 * persistent device identifier, fills the result from the settings and arms a timer; Pump counts
 * that timer down and hands the result to the configured delegate once. Tracked events and ad
 * revenue go straight to the shared EventStore, and are ignored until Start has succeeded.
 */
#include "kit/sdk/AttributionStandIn.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "kit/KitSettings.h"
#include "kit/sdk/EventStore.h"

namespace Tovik::Sdk {

namespace {
constexpr const char* kAdidKey = "Tovik.Sdk.Attribution.Adid";

// Builds 32 hexadecimal digits, 128 bits in all, from the low four bits of 32 random draws: a draw
// of 0x2b keeps 11 and adds "b".
std::string NewDeviceId() {
    std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 32; ++i) id += hex[device() & 15u];
    return id;
}
} // namespace

void AttributionStandIn::Start(AttributionConfig config) {
    // Later calls change nothing once a start has succeeded. A call refused for its empty token
    // leaves _started false, so another may still succeed.
    if (_started) return;
    if (config.appToken.empty()) {
        engine::Log::Error("[AttributionStandIn] Start without an app token; attribution stays off");
        return;
    }
    _config = std::move(config);
    _started = true;
    // The device identifier stays the same from run to run, as an installed service keeps it.
    _adid = engine::PlayerPrefs::GetString(kAdidKey);
    if (_adid.empty()) {
        _adid = NewDeviceId();
        engine::PlayerPrefs::SetString(kAdidKey, _adid);
    }

    const char* name = "attribution";
    nlohmann::json s = KitSettings::Section(name);
    _result.adid = _adid;
    _result.network = KitSettings::GetString(s, name, "network", "Organic");
    _result.adgroup = KitSettings::GetString(s, name, "adgroup");
    _result.campaign = KitSettings::GetString(s, name, "campaign");
    _result.creative = KitSettings::GetString(s, name, "creative");
    _result.clickLabel = KitSettings::GetString(s, name, "clickLabel");
    _result.trackerName = KitSettings::GetString(s, name, "trackerName", "Organic");
    _result.trackerToken = KitSettings::GetString(s, name, "trackerToken", "standin");
    _result.costType = KitSettings::GetString(s, name, "costType");
    auto cost = s.find("costAmount");
    // A cost is reported only if the configuration asks for it and the setting is a JSON number; a
    // quoted "1.5" leaves the result's initial value in place.
    if (cost != s.end() && cost->is_number() && _config.needsCost) _result.costAmount = cost->get<double>();
    _result.costCurrency = KitSettings::GetString(s, name, "costCurrency");
    _reportTimer = float(KitSettings::GetNumber(s, name, "attributionDelay", 3));
}

void AttributionStandIn::TrackEvent(const AttributionEvent& event) {
    if (!_started || event.eventToken.empty()) return;
    std::vector<IAnalyticsSdk::Parameter> parameters;
    for (const auto& [key, value] : event.callbackParameters) parameters.push_back({key, value});
    EventStore::Shared().RecordEvent("attribution", event.eventToken, parameters, engine::Time::realtimeSinceStartup);
}

void AttributionStandIn::TrackAdRevenue(const AttributionAdRevenue& adRevenue) {
    if (!_started) return;
    // RecordEvent numbers parameters in list order, so "source" is stored at position 0 and
    // "placement" at position 5.
    std::vector<IAnalyticsSdk::Parameter> parameters{
        {"source", adRevenue.source},
        {"revenue", adRevenue.revenue},
        {"currency", adRevenue.currency},
        {"network", adRevenue.adRevenueNetwork},
        {"ad_unit", adRevenue.adRevenueUnit},
        {"placement", adRevenue.adRevenuePlacement},
    };
    EventStore::Shared().RecordEvent("attribution", "ad_revenue", parameters, engine::Time::realtimeSinceStartup);
}

// A delay of 3 s with frames of 0.5 s leaves 0.5 after the fifth call and reports on the sixth.
// Even a delay of 0 waits for a Pump, so the delegate does not run inside Start.
void AttributionStandIn::Pump(float dt) {
    if (!_reportTimer) return;
    *_reportTimer -= dt;
    if (*_reportTimer > 0) return;
    // Cleared before the delegate runs, so the report cannot repeat, even if the delegate causes
    // another Pump.
    _reportTimer.reset();
    if (_config.attributionChangedDelegate) _config.attributionChangedDelegate(_result);
}

} // namespace Tovik::Sdk
