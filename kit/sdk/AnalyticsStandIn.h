#pragma once
#include <mutex>
#include <thread>
#include <vector>

#include "kit/sdk/IAnalyticsSdk.h"

namespace Tovik::Sdk {

/// A local analytics service: its dependency check opens the event store on a worker thread and
/// hands the result back to the main thread (engine::MainThread); every event, parameter and user
/// property is then stored in the event store under the service name "analytics". How long the
/// check takes and what it reports come from the "analytics" section of the kit's settings file:
/// `checkDelay` (s, default 0.2) and `checkStatus` (a status name, default "Available").
class AnalyticsStandIn final : public IAnalyticsSdk {
public:
    AnalyticsStandIn();
    /// Joins a check still running; its completion is then never delivered.
    ~AnalyticsStandIn() override;

    void CheckDependenciesAsync(std::function<void(DependencyStatus)> onCompleted) override;
    void LogEvent(std::string_view name) override { LogEvent(name, {}); }
    void LogEvent(std::string_view name, const std::vector<Parameter>& parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    /// The status named `name`, or UnavailableOther.
    static DependencyStatus ParseStatus(std::string_view name, bool* known = nullptr);

private:
    std::vector<std::thread> _workers;
};

} // namespace Tovik::Sdk
