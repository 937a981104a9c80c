#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "kit/sdk/IAnalyticsSdk.h"
#include "kit/sdk/SdkPumped.h"

namespace Tovik::Sdk {

/// A local analytics service: its dependency check opens the event store on a worker thread and
/// hands the result back to the main thread (engine::MainThread); every event, parameter and user
/// property is then stored in the event store under the service name "analytics". How long the
/// check takes and what it reports come from the "analytics" section of the kit's settings file:
/// `checkDelay` (s, default 0.2) and `checkStatus` (a status name, default "Available"). The delay
/// runs on the frames' clock (Pump), so that a run with a fixed frame time sees the check complete
/// in the same frame every time; the completion waits for the worker's hand-back as well (and,
/// with a fixed frame time, for the worker itself, so that the frame does not depend on the disk).
class AnalyticsStandIn final : public IAnalyticsSdk, public SdkPumped {
public:
    AnalyticsStandIn();
    /// Joins a check still running; its completion is then never delivered.
    ~AnalyticsStandIn() override;

    void CheckDependenciesAsync(std::function<void(DependencyStatus)> onCompleted) override;
    void LogEvent(std::string_view name) override { LogEvent(name, {}); }
    void LogEvent(std::string_view name, const std::vector<Parameter>& parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    /// Completes the checks whose worker has handed back and whose delay has passed.
    void Pump(float dt) override;

    /// The status named `name`, or UnavailableOther.
    static DependencyStatus ParseStatus(std::string_view name, bool* known = nullptr);

private:
    struct Check {
        std::function<void(DependencyStatus)> onCompleted;
        DependencyStatus status = DependencyStatus::Available;
        double delay = 0;
        double elapsed = 0;
        bool handedBack = false;  ///< set on the main thread by the worker's posted task
        std::thread worker;
    };
    std::vector<std::shared_ptr<Check>> _checks;
};

} // namespace Tovik::Sdk
