#pragma once
#include <memory>
#include <optional>
#include <string_view>
#include <vector>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "kit/AttributionInfo.h"

namespace Tovik {

class AdKeys;
class HiddenCommand;
namespace Sdk {
struct AdInfo;
}

/// Initialises the ad-mediation and the attribution SDKs, shows a bottom banner, can show an
/// interstitial, reports ad revenue and the attribution token events, and exposes the install
/// attribution. AdService waits for the SDK this component initialises. Every public operation
/// first makes sure start has run; start also runs when the component first becomes active.
class ScalabilityAdWrapper : public engine::Component {
public:
    /// Tap code that opens the ad-mediation debugger.
    engine::Ref<HiddenCommand> hiddenCommand;
    /// Seconds between two engagement token events.
    float engagementEventInterval = 30;
    /// The product allows CoShowInterstitial.
    bool showInterstitial = false;

    // ---- state ----
    /// The ad-mediation SDK has finished initialising (or was skipped for lack of a key).
    bool mediationSdkInitComplete = false;
    std::shared_ptr<const AdKeys> adKeys;
    float time = 0;  ///< engagement accumulator, s
    bool playingInterstitial = false;
    bool startCalled = false;

    ScalabilityAdWrapper();
    ~ScalabilityAdWrapper() override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    /// Runs start once.
    void EnsureStarted();
    void OnLevelStart();
    void OnLevelEnd(bool justLooped);
    /// Tracks a bare attribution event with `token`; nothing for an empty token.
    void SendAttributionEvent(std::string_view token);
    /// Shows an interstitial when one is ready and waits while it plays. Throws std::logic_error
    /// when `showInterstitial` is off.
    engine::Routine CoShowInterstitial();
    /// The install attribution; empty until the attribution SDK reports.
    const std::optional<AttributionInfo>& Attribution() const { return _attribution; }

private:
    void Start_();
    void OnSdkInitialized();
    void OnRevenuePaid(const Sdk::AdInfo& adInfo);
    void OnAttributionChanged(const AttributionInfo& info);
    void RemoveCallbacks();
    template <class Event, class Handler>
    void Listen(Event member, Handler handler);

    std::optional<AttributionInfo> _attribution;
    std::vector<std::function<void()>> _removeCallbacks;
    std::shared_ptr<ScalabilityAdWrapper*> _self;
};

} // namespace Tovik
