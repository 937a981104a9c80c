/*
 * Feeds the attribution SDK from the game's level, user property and revenue calls. ManualStart
 * loads the keys, starts the SDK and sends the session token; the other methods turn their input
 * into SDK events, with Token supplying event tokens from the loaded keys. The SDK answers through
 * a delegate that stores the attribution for Attribution() to return. Until adKeys is set, Token
 * yields empty strings and the bare token events are dropped.
 */
#include "kit/AttributionWrapper.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "kit/AdKeys.h"
#include "kit/sdk/Sdks.h"

namespace Tovik::HyperCasual {

REFLECT_COMPONENT(AttributionWrapper) { type.Field("engagementEventInterval", &AttributionWrapper::engagementEventInterval); }

// The shared cell holds this object's address and can outlive it: the SDK delegate keeps its own
// pointer to the cell, and the destructor clears it so that a late report finds null.
AttributionWrapper::AttributionWrapper() : _self(std::make_shared<AttributionWrapper*>(this)) {}
AttributionWrapper::~AttributionWrapper() { *_self = nullptr; }

std::string AttributionWrapper::Token(std::optional<std::string> (AdKeys::*key)() const) const {
    return adKeys ? ((*adKeys).*key)().value_or("") : std::string();
}

void AttributionWrapper::ManualStart() {
    // The keys come first because Token reads them; without them the app token below would be
    // empty.
    adKeys = AdKeys::Instantiate();
    Sdk::AttributionConfig config;
    config.appToken = Token(&AdKeys::AttributionAppToken);
    config.environment = Sdk::AttributionConfig::Environment::Production;
    config.needsCost = true;
    std::shared_ptr<AttributionWrapper*> self = _self;
    config.attributionChangedDelegate = [self](const Sdk::AttributionResult& result) {
        if (!*self) return;
        (*self)->_attribution = AttributionInfo::From(result);
        engine::Log::Info((*self)->_attribution->ToString());
    };
    Sdk::Sdks::Attribution().Start(std::move(config));
    // The string from Token lives until this statement ends, so the view stays valid during the
    // call.
    SendEvent(std::string_view(Token(&AdKeys::AttributionSessionStartEventToken)));
}

void AttributionWrapper::ManualUpdate() {
    time += engine::Time::deltaTime;
    // At most one event goes out per call. Subtracting the interval keeps the excess: with an
    // interval of 30, a time of 30.5 leaves 0.5, and a time of 70 sends now, leaves 40 and sends
    // again on the next call.
    if (time >= engagementEventInterval) {
        SendEvent(std::string_view(Token(&AdKeys::AttributionEngagementEventToken)));
        time -= engagementEventInterval;
    }
}

void AttributionWrapper::OnLevelStart() { SendEvent(std::string_view(Token(&AdKeys::AttributionLevelStartEventToken))); }

void AttributionWrapper::OnLevelEnd(bool justLooped) {
    SendEvent(std::string_view(Token(&AdKeys::AttributionLevelEndEventToken)));
    if (justLooped) SendEvent(std::string_view(Token(&AdKeys::AttributionLevelLoopEventToken)));
}

void AttributionWrapper::SendEvent(const AnalyticsSdkWrapper::Event& data) {
    Sdk::Sdks::Attribution().TrackEvent(
        AnalyticsSdkWrapper::MakeAttributionEvent(data, Token(&AdKeys::AttributionGenericEventToken)));
}

void AttributionWrapper::SendEvent(std::string_view token) {
    if (token.empty()) return;
    Sdk::Sdks::Attribution().TrackEvent(Sdk::AttributionEvent(std::string(token)));
}

void AttributionWrapper::SendEvent(const Sdk::AttributionEvent& ev) { Sdk::Sdks::Attribution().TrackEvent(ev); }

void AttributionWrapper::SendUserProperty(const std::vector<std::pair<std::string, std::string>>& data) {
    Sdk::Sdks::Attribution().TrackEvent(
        AnalyticsSdkWrapper::MakeUserPropertyEvent(data, Token(&AdKeys::AttributionGenericEventToken)));
}

void AttributionWrapper::SendMediationRevenueEvent(double revenue, std::string_view networkName, std::string_view adUnitId,
                                                   std::string_view placement) {
    Sdk::AttributionAdRevenue record("mediation_sdk");
    record.SetRevenue(revenue, "USD");
    record.adRevenueNetwork = std::string(networkName);
    record.adRevenueUnit = std::string(adUnitId);
    record.adRevenuePlacement = std::string(placement);
    Sdk::Sdks::Attribution().TrackAdRevenue(record);
}

} // namespace Tovik::HyperCasual
