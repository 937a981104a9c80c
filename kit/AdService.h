#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector2.h"

namespace Tovik {
class AdKeys;
class AnalyticsSdkWrapper;
namespace Sdk {
struct AdInfo;
class IAdMediationSdk;
}
} // namespace Tovik

namespace Tovik::HyperCasual {

class SystemService;

/// The kit's wrapper of the ad-mediation SDK: waits for the SDK, learns the country and the
/// consent state, keeps one interstitial and one rewarded advertisement loaded with a retry clock
/// per format, shows them as routines that end when the advertisement closes, passes banner and
/// MRec requests on once per frame and reports revenue to analytics. Main thread only.
class AdService : public engine::Component {
public:
    enum class MRecLayout { Center = 0, Bottom = 1 };

    /// Load-clock value of a loaded advertisement that waits.
    static constexpr float kClockReady = std::numeric_limits<float>::max();
    /// Load-clock value of a format with nothing requested.
    static constexpr float kClockIdle = std::numeric_limits<float>::lowest();
    /// Canvas order of the kit's own emergency button, above the advertisements.
    static constexpr int kEmergencyButtonSortingOrder = 32100;
    /// Delay (s) before the next load request when one is wanted at once.
    static constexpr float kClockLoadNow = 0.001f;

    // ---- scene settings ----
    /// Seconds an advertisement may play before the emergency button is shown.
    float emergencyNextButtonWaitTime = 5;
    /// Seconds between two checks of the SDK's ready state.
    float checkLoadStateInterval = 1;
    /// Ends a hanging advertisement when clicked; shown after `emergencyNextButtonWaitTime`.
    /// Without one in the scene the service makes a plain button of its own.
    engine::Ref<engine::GameObject> emergencyNextButton;

    // ---- state ----
    SystemService* systemService = nullptr;
    AnalyticsSdkWrapper* analyticsSdk = nullptr;
    /// Settings; null until the SDK is initialised.
    std::shared_ptr<const AdKeys> adKeys;
    int32_t interstitialLoadFailCount = 0;
    int32_t rewardedLoadFailCount = 0;
    /// Ready, idle, waiting (seconds to the next request) or loading; see the kClock values.
    float interstitialLoadTimer = kClockIdle;
    float rewardedLoadTimer = kClockIdle;
    float loadStateCheckTimer = 0;  ///< seconds to the next ready check
    bool bannerDisableRequested = false;
    bool bannerEnableRequested = false;
    bool initializedMRec = false;
    bool mrecInitializeRequested = false;
    bool mrecPositionUpdateRequested = false;
    bool mrecShowRequested = false;
    bool mrecHideRequested = false;
    /// MRec position in density-independent units.
    engine::Vector2 mrecPosition;

    AdService();
    ~AdService() override;
    void OnDestroy() override;

    /// An advertisement is on screen.
    bool Playing() const { return _playing; }
    /// The last show attempt ended with an advertisement closed by the player.
    bool LastAdShown() const { return _lastAdShown; }
    /// The last rewarded advertisement granted its reward.
    bool LastRewardedReceived() const { return _lastRewardedReceived; }
    bool IsInChina() const { return _isInChina; }
    bool NeedGdprDialog() const { return _needGdprDialog; }

    /// Waits for the SDK, then registers its callbacks and learns the country and consent state.
    engine::Routine CoStart(SystemService* systemService, AnalyticsSdkWrapper* analyticsSdk);
    /// Per-frame step: load clocks, ready checks, banner and MRec requests.
    void ManualUpdate();

    bool InterstitialReady() const { return interstitialLoadTimer > 1e10f; }
    bool RewardedReady() const { return rewardedLoadTimer > 1e10f; }
    bool CanUseMRec() const;

    /// Shows the interstitial if one is loaded; ends when it closes.
    engine::Routine CoShowInterstitial();
    /// Shows the rewarded advertisement if one is loaded; ends when it closes.
    engine::Routine CoShowRewarded();
    /// Asks for a rewarded advertisement unless one is loaded or loading.
    void LoadRewarded();
    void ShowBanner() { bannerEnableRequested = true; }
    void HideBanner() { bannerDisableRequested = true; }
    void InitializeMRec();
    void UpdateMRecPosition(MRecLayout layout);
    void ShowMRec();
    void HideMRec();
    /// The MRec's top-left position in density-independent units for `layout`.
    engine::Vector2 CalcMRecPosition(MRecLayout layout) const;
    /// rewarded × 1.4 + interstitials, rounded half to even, at most 63.
    static int32_t CalcConversionValue(int32_t interstitialCount, int32_t rewardedCount);
    void ShowMediationDebugger();
    /// Ends an interstitial without the SDK's hidden callback.
    void OnInterstitialEnd();
    /// Ends a rewarded advertisement without the SDK's hidden callback.
    void OnRewardedEnd();
    /// The emergency button's click.
    void OnClickEmergencyNextButton();

    // ---- SDK callbacks (public so that tests can play the SDK) ----
    void OnInterstitialHidden();
    void OnInterstitialDisplayFailed();
    void OnInterstitialLoadFailed();
    void OnRewardedHidden();
    void OnRewardedDisplayFailed();
    void OnRewardedLoadFailed();
    void OnRewardReceived();
    /// Revenue of one advertisement; `placement` is "interstitial", "rewarded", "banner" or "mrec".
    void OnRevenuePaid(const char* placement, const Sdk::AdInfo& adInfo);

    /// The load clock counts as queued (waiting or loading).
    static bool IsQueued(float clock) { return clock > -1e10f && clock < 1e10f; }
    /// The load clock counts as loading.
    static bool IsLoading(float clock) { return clock > -1e10f && clock <= 0; }

private:
    void RequestInterstitialLoad();
    void RequestRewardedLoad();
    void FailLoad(int32_t& failCount, float& clock, const char* what);
    void SetEmergencyButtonVisible(bool visible);
    void WireEmergencyButton();
    engine::Routine CoWaitAd();
    void RemoveCallbacks();
    /// Registers `handler` on the SDK event `member` and remembers how to remove it.
    template <class Event, class Handler>
    void Listen(Event Sdk::IAdMediationSdk::*member, Handler handler);

    bool _playing = false;
    bool _lastAdShown = false;
    bool _lastRewardedReceived = false;
    bool _isInChina = false;
    bool _needGdprDialog = false;
    std::vector<std::function<void()>> _removeCallbacks;
};

} // namespace Tovik::HyperCasual
