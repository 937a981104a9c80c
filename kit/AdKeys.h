#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Tovik {

/// The advertising unit identifiers, the ad-mediation SDK key and the attribution tokens. Every
/// value is null here; a product supplies one derived class (registered with Register) that
/// provides what it uses. An empty or null value switches the matching feature off. Values are
/// secrets as far as the log is concerned: never print them.
class AdKeys {
public:
    virtual ~AdKeys() = default;

    virtual std::optional<std::string> MediationSdkKey() const { return std::nullopt; }
    virtual std::optional<std::string> MediationInterstitialAdUnitId() const { return std::nullopt; }
    virtual std::optional<std::string> MediationRewardedAdUnitId() const { return std::nullopt; }
    virtual std::optional<std::string> MediationBannerAdUnitId() const { return std::nullopt; }
    virtual std::optional<std::string> MediationMRecAdUnitId() const { return std::nullopt; }
    virtual std::optional<std::string> AttributionAppToken() const { return std::nullopt; }
    virtual std::optional<std::string> AttributionEngagementEventToken() const { return std::nullopt; }
    virtual std::optional<std::string> AttributionGenericEventToken() const { return std::nullopt; }
    virtual std::optional<std::string> AttributionLevelEndEventToken() const { return std::nullopt; }
    virtual std::optional<std::string> AttributionLevelLoopEventToken() const { return std::nullopt; }
    virtual std::optional<std::string> AttributionLevelStartEventToken() const { return std::nullopt; }
    virtual std::optional<std::string> AttributionSessionStartEventToken() const { return std::nullopt; }

    /// A new instance of the first registered derived class; the base class (all null, and an
    /// error log) when none is registered. Every caller gets its own instance.
    static std::shared_ptr<const AdKeys> Instantiate();

    using Factory = std::function<std::shared_ptr<const AdKeys>()>;
    /// Registers a derived class under its name (the kit's Registration.cpp does it at start-up).
    static bool Register(std::string name, Factory factory);
    /// Replaces the registered classes (tests); an empty factory leaves none.
    static void OverrideForTests(Factory factory);
    static void ClearOverride();
};

/// True when a key is set: not null and not empty.
inline bool HasValue(const std::optional<std::string>& value) { return value && !value->empty(); }

} // namespace Tovik
