#pragma once
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/AnalyticsSdkWrapper.h"

namespace Tovik::HyperCasual {

class AttributionWrapper;
class IAnalyticsSdkWrapper;

/// The general analytics router of the CPI test kit: queues events and user properties and sends
/// them to an attached analytics sink (when it is ready) and always to the attribution component.
/// Inert until a sink is attached. Main thread only.
class Analytics {
public:
    using EventType = AnalyticsSdkWrapper::EventType;
    using Param = AnalyticsSdkWrapper::Param;
    using ParamType = Param::Type;
    using ValueType = Param::ValueType;
    using Event = AnalyticsSdkWrapper::Event;

    explicit Analytics(AttributionWrapper* attribution);

    void SetAnalyticsSdk(IAnalyticsSdkWrapper* sink);
    /// "tk_first_open" (only when `firstOpen`) and "tk_session_start", each with "version".
    void Initialize(bool firstOpen);
    void AddEvent(std::string_view customEventName, std::vector<Param> parameters = {});
    void AddEvent(EventType eventType, std::vector<Param> parameters = {});
    void AddEvent(EventType eventType, std::string_view customEventName, std::vector<Param> parameters);
    /// "tk_error" with "arg".
    void AddErrorEvent(std::string_view message);
    /// "tk_revenue", then the revenue to the attribution service.
    void AddRevenueEvent(std::string_view userPlacement, double revenue, std::string_view networkName, std::string_view adUnitId,
                         std::string_view mediationPlacement);
    void SetUserProperty(std::vector<std::pair<std::string, std::string>> properties);
    /// Tries to send what waits.
    void ManualUpdate() { TrySend(); }

    const std::deque<Event>& eventQueue() const { return _eventQueue; }
    AttributionWrapper* attribution() const { return _attribution; }

private:
    void TrySend();

    std::deque<Event> _eventQueue;
    std::optional<std::vector<std::pair<std::string, std::string>>> _userProperty;
    bool _userPropertySent = false;
    AttributionWrapper* _attribution;
    IAnalyticsSdkWrapper* _analyticsSdk = nullptr;
};

} // namespace Tovik::HyperCasual
