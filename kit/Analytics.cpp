/*
 * Routes events and the latest user properties to two receivers, the sink and the attribution
 * component, through one flush that runs after every added event, property change and
 * ManualUpdate. The flush holds everything back while no sink is attached or the sink is still
 * initialising. After that, a sink that is not ready is passed over and the queue drains to
 * attribution alone.
 */
#include "kit/Analytics.h"

#include "kit/AttributionWrapper.h"
#include "kit/IAnalyticsSdkWrapper.h"
#include "kit/KitSettings.h"

namespace Tovik::HyperCasual {

Analytics::Analytics(AttributionWrapper* attribution) : _attribution(attribution) {}

// Attaching sends nothing by itself; the backlog leaves with the next flush, for example from
// ManualUpdate.
void Analytics::SetAnalyticsSdk(IAnalyticsSdkWrapper* sink) { _analyticsSdk = sink; }

void Analytics::Initialize(bool firstOpen) {
    std::string version = KitSettings::AppVersion();
    if (firstOpen) AddEvent("tk_first_open", {Param("version", version)});
    AddEvent("tk_session_start", {Param("version", version)});
}

void Analytics::AddEvent(std::string_view customEventName, std::vector<Param> parameters) {
    AddEvent(EventType::Custom, customEventName, std::move(parameters));
}

void Analytics::AddEvent(EventType eventType, std::vector<Param> parameters) { AddEvent(eventType, "", std::move(parameters)); }

void Analytics::AddEvent(EventType eventType, std::string_view customEventName, std::vector<Param> parameters) {
    // The name counts for Custom alone; with a predefined type it is ignored.
    if (eventType == EventType::Custom) _eventQueue.emplace_back(customEventName, std::move(parameters));
    else _eventQueue.emplace_back(eventType, std::move(parameters));
    TrySend();
}

void Analytics::AddErrorEvent(std::string_view message) { AddEvent("tk_error", {Param("arg", message)}); }

void Analytics::AddRevenueEvent(std::string_view userPlacement, double revenue, std::string_view networkName,
                                std::string_view adUnitId, std::string_view mediationPlacement) {
    AddEvent("tk_revenue", {Param("placement", userPlacement), Param("revenue", revenue)});
    // Bypasses the queue, so attribution gets the amount even while tk_revenue still waits for a
    // sink.
    if (_attribution) _attribution->SendMediationRevenueEvent(revenue, networkName, adUnitId, mediationPlacement);
}

void Analytics::SetUserProperty(std::vector<std::pair<std::string, std::string>> properties) {
    _userProperty = std::move(properties);
    // Re-arms the flush for the new set; an older set that was still unsent is lost.
    _userPropertySent = false;
    TrySend();
}

void Analytics::TrySend() {
    if (!_analyticsSdk || _analyticsSdk->Initializing()) return;
    const bool ready = _analyticsSdk->Ready();
    if (_userProperty && !_userPropertySent) {
        if (ready) _analyticsSdk->SendUserProperty(*_userProperty);
        if (_attribution) _attribution->SendUserProperty(*_userProperty);
        _userPropertySent = true;
    }
    while (!_eventQueue.empty()) {
        Event event = std::move(_eventQueue.front());
        _eventQueue.pop_front();
        if (ready) _analyticsSdk->SendEvent(event);
        if (_attribution) _attribution->SendEvent(event);
    }
}

} // namespace Tovik::HyperCasual
