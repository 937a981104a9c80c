#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tovik::Sdk {

/// The install attribution the attribution SDK reports.
struct AttributionResult {
    std::string adid, network, adgroup, campaign, creative, clickLabel, trackerName, trackerToken, costType;
    std::optional<double> costAmount;
    std::string costCurrency;
};

/// The attribution SDK's start settings.
struct AttributionConfig {
    enum class Environment { Sandbox, Production };
    std::string appToken;
    Environment environment = Environment::Production;
    bool needsCost = false;
    /// Called on the main thread when the attribution is known or changes.
    std::function<void(const AttributionResult&)> attributionChangedDelegate;
};

/// One event for the attribution service: a token and callback parameters.
struct AttributionEvent {
    std::string eventToken;
    std::vector<std::pair<std::string, std::string>> callbackParameters;

    explicit AttributionEvent(std::string token) : eventToken(std::move(token)) {}
    void AddCallbackParameter(std::string key, std::string value) {
        callbackParameters.emplace_back(std::move(key), std::move(value));
    }
};

/// Ad revenue for the attribution service.
struct AttributionAdRevenue {
    std::string source;
    double revenue = 0;
    std::string currency;
    std::string adRevenueNetwork, adRevenueUnit, adRevenuePlacement;

    explicit AttributionAdRevenue(std::string source) : source(std::move(source)) {}
    void SetRevenue(double amount, std::string currencyCode) {
        revenue = amount;
        currency = std::move(currencyCode);
    }
};

/// The attribution SDK, as the kit uses it.
class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    virtual void Start(AttributionConfig config) = 0;
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    virtual void TrackAdRevenue(const AttributionAdRevenue& adRevenue) = 0;
    /// The device identifier of the attribution service; empty before it is known.
    virtual std::string GetAdid() const = 0;
};

} // namespace Tovik::Sdk
