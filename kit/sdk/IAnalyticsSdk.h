#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Tovik::Sdk {

/// The analytics SDK, as the kit uses it.
class IAnalyticsSdk {
public:
    /// Result of the start-up check of the SDK's dependencies.
    enum class DependencyStatus {
        Available = 0,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdating,
        UnavailableUpdaterequired,
        UnavailableOther,
    };

    /// One event parameter with its typed value.
    struct Parameter {
        std::string name;
        std::variant<int64_t, double, std::string> value;
    };

    // The SDK's predefined names.
    static constexpr const char* EventAppOpen = "app_open";
    static constexpr const char* EventLevelStart = "level_start";
    static constexpr const char* EventLevelEnd = "level_end";
    static constexpr const char* ParameterLevelName = "level_name";
    static constexpr const char* ParameterIndex = "index";

    virtual ~IAnalyticsSdk() = default;

    /// Starts the dependency check; `onCompleted` runs on the main thread when it has finished.
    virtual void CheckDependenciesAsync(std::function<void(DependencyStatus)> onCompleted) = 0;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, const std::vector<Parameter>& parameters) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;

    static const char* StatusName(DependencyStatus status);
};

} // namespace Tovik::Sdk
