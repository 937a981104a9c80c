/*
 * Loads and shows advertisements through the mediation SDK. CoStart waits for the SDK, fetches the
 * unit ids and subscribes to events; until then ManualUpdate does nothing. Each full-screen format
 * has one float clock that serves as both load state and retry countdown: ManualUpdate runs it and
 * polls for readiness, while SDK events set it again. The show routines wait on _playing, which an
 * SDK event or the Next button clears. Banner and MRec calls mostly just set request flags, which
 * ManualUpdate carries out.
 */
#include "kit/AdService.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/reflect/TypeRegistry.h"
#include "kit/AdKeys.h"
#include "kit/AnalyticsSdkWrapper.h"
#include "kit/KitButton.h"
#include "kit/KitCanvas.h"
#include "engine/canvas/RectTransform.h"
#include "kit/sdk/Sdks.h"

namespace Tovik::HyperCasual {

REFLECT_COMPONENT(AdService) {
    type.Field("emergencyNextButtonWaitTime", &AdService::emergencyNextButtonWaitTime)
        .Field("checkLoadStateInterval", &AdService::checkLoadStateInterval)
        .Field("emergencyNextButton", &AdService::emergencyNextButton);
}

namespace {
using Param = AnalyticsSdkWrapper::Param;
const char* TrueFalse(bool value) { return value ? "True" : "False"; }
// A missing id becomes an empty string, the form ManualUpdate tests for before it calls the SDK.
std::string Unit(const std::optional<std::string>& id) { return id.value_or(""); }
bool Reachable() { return engine::Device::internetReachability() != engine::Device::NetworkReachability::NotReachable; }
} // namespace

AdService::AdService() = default;
// The SDK's handlers capture this, so they must be gone before the object is. OnDestroy does the
// same earlier, and the second pass then finds an empty list.
AdService::~AdService() { RemoveCallbacks(); }
void AdService::OnDestroy() { RemoveCallbacks(); }

// Subscribes to one SDK event and stores the matching removal. The removal holds the SDK weakly:
// it neither keeps the SDK alive nor touches it once it is gone.
template <class Event, class Handler>
void AdService::Listen(Event Sdk::IAdMediationSdk::*member, Handler handler) {
    std::shared_ptr<Sdk::IAdMediationSdk> sdk = Sdk::Sdks::AdMediationShared();
    int id = ((*sdk).*member).Add(std::move(handler));
    std::weak_ptr<Sdk::IAdMediationSdk> weak = sdk;
    _removeCallbacks.push_back([weak, member, id] {
        if (auto live = weak.lock()) ((*live).*member).Remove(id);
    });
}

void AdService::RemoveCallbacks() {
    for (auto& remove : _removeCallbacks) remove();
    _removeCallbacks.clear();
}

// ---- start ----

engine::Routine AdService::CoStart(SystemService* owner, AnalyticsSdkWrapper* analytics) {
    // No rewarded load is queued at start; that waits for a call to LoadRewarded.
    rewardedLoadTimer = kClockIdle;
    systemService = owner;
    WireEmergencyButton();
    // Hidden before the wait below, so the button does not show while the SDK initialises.
    SetEmergencyButtonVisible(false);
    analyticsSdk = analytics;
    loadStateCheckTimer = checkLoadStateInterval;

    while (!Sdk::Sdks::AdMediation().IsInitialized()) co_yield nullptr;

    // From here on ManualUpdate gets past its first test.
    adKeys = AdKeys::Instantiate();
    using S = Sdk::IAdMediationSdk;
    // A second run of this routine would otherwise subscribe each handler twice, and revenue would
    // be reported double.
    RemoveCallbacks();
    // Each format subscribes only if it has a unit id, so an unconfigured one stays silent.
    if (HasValue(adKeys->MediationBannerAdUnitId()))
        Listen(&S::OnBannerAdRevenuePaidEvent, [this](const std::string&, const Sdk::AdInfo& info) { OnRevenuePaid("banner", info); });
    if (HasValue(adKeys->MediationMRecAdUnitId()))
        Listen(&S::OnMRecAdRevenuePaidEvent, [this](const std::string&, const Sdk::AdInfo& info) { OnRevenuePaid("mrec", info); });
    if (HasValue(adKeys->MediationInterstitialAdUnitId())) {
        Listen(&S::OnInterstitialAdFailedToDisplayEvent,
               [this](const std::string&, const Sdk::ErrorInfo&, const Sdk::AdInfo&) { OnInterstitialDisplayFailed(); });
        Listen(&S::OnInterstitialHiddenEvent, [this](const std::string&, const Sdk::AdInfo&) { OnInterstitialHidden(); });
        Listen(&S::OnInterstitialAdRevenuePaidEvent,
               [this](const std::string&, const Sdk::AdInfo& info) { OnRevenuePaid("interstitial", info); });
        Listen(&S::OnInterstitialLoadFailedEvent, [this](const std::string&, const Sdk::ErrorInfo&) { OnInterstitialLoadFailed(); });
        // Interstitials are loaded ahead, so that one can be ready before the first show.
        interstitialLoadTimer = kClockLoadNow;
    }
    if (HasValue(adKeys->MediationRewardedAdUnitId())) {
        Listen(&S::OnRewardedAdFailedToDisplayEvent,
               [this](const std::string&, const Sdk::ErrorInfo&, const Sdk::AdInfo&) { OnRewardedDisplayFailed(); });
        Listen(&S::OnRewardedAdHiddenEvent, [this](const std::string&, const Sdk::AdInfo&) { OnRewardedHidden(); });
        Listen(&S::OnRewardedAdRevenuePaidEvent, [this](const std::string&, const Sdk::AdInfo& info) { OnRevenuePaid("rewarded", info); });
        Listen(&S::OnRewardedAdReceivedRewardEvent,
               [this](const std::string&, const Sdk::Reward&, const Sdk::AdInfo&) { OnRewardReceived(); });
        Listen(&S::OnRewardedAdLoadFailedEvent, [this](const std::string&, const Sdk::ErrorInfo&) { OnRewardedLoadFailed(); });
    }

    auto& sdk = Sdk::Sdks::AdMediation();
    Sdk::SdkConfiguration configuration = sdk.GetSdkConfiguration();
    std::string code = configuration.countryCode;
    // The cast to unsigned char matters: toupper is undefined for negative values other than EOF.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // The code is already upper case, so a reported "cn" matches and "us" does not.
    _isInChina = code.find("CN") != std::string::npos || code.find("CHN") != std::string::npos ||
                 code.find("CHINA") != std::string::npos;
    engine::Log::Info("CountryCode: " + code + " isInChina=" + TrueFalse(_isInChina));

    _needGdprDialog = false;
    // Consent already given: the dialog flag stays false and the dialog state is not looked at.
    if (sdk.HasUserConsent()) co_return;
    _needGdprDialog = configuration.consentDialogState == Sdk::SdkConfiguration::ConsentDialogState::Applies;
    engine::Log::Info(std::string("ConsentDialogState: ") + Sdk::SdkConfiguration::StateName(configuration.consentDialogState));
}

// ---- per frame ----

void AdService::ManualUpdate() {
    if (!adKeys) return;
    // Unscaled time keeps retries running while the game is paused or slowed.
    const float dt = engine::Time::unscaledDeltaTime;
    auto& sdk = Sdk::Sdks::AdMediation();
    const std::string interstitialUnit = Unit(adKeys->MediationInterstitialAdUnitId());
    const std::string rewardedUnit = Unit(adKeys->MediationRewardedAdUnitId());

    // While a rewarded load waits or runs, interstitial retries pause.
    if (IsQueued(rewardedLoadTimer)) {
        // A clock at 0 means the load has been requested and there is nothing to count down.
        if (rewardedLoadTimer > 0) {
            rewardedLoadTimer -= dt;
            if (rewardedLoadTimer <= 0) RequestRewardedLoad();
        }
    } else if (interstitialLoadTimer > 0 && interstitialLoadTimer < 1e10f) {
        interstitialLoadTimer -= dt;
        // The request replaces the clock's value: 0 when the load was sent, or a new delay when
        // offline.
        if (interstitialLoadTimer <= 0) RequestInterstitialLoad();
    }

    // Readiness is polled at this interval, not each frame; no load-success event is subscribed
    // to.
    loadStateCheckTimer -= dt;
    if (loadStateCheckTimer <= 0) {
        if (IsLoading(rewardedLoadTimer) && !rewardedUnit.empty() && sdk.IsRewardedAdReady(rewardedUnit)) {
            // A success clears the failure count, so the next failure starts again at a 2 s delay.
            rewardedLoadFailCount = 0;
            rewardedLoadTimer = kClockReady;
        }
        if (IsLoading(interstitialLoadTimer) && !interstitialUnit.empty() && sdk.IsInterstitialReady(interstitialUnit)) {
            interstitialLoadFailCount = 0;
            interstitialLoadTimer = kClockReady;
        }
        loadStateCheckTimer = checkLoadStateInterval;
    }

    const std::string bannerUnit = Unit(adKeys->MediationBannerAdUnitId());
    // A request made before the unit id is known stays set and is tried again next frame.
    if (bannerEnableRequested && !bannerUnit.empty()) {
        sdk.ShowBanner(bannerUnit);
        bannerEnableRequested = false;
    }
    // Handled after enabling, so if both were requested in one frame the banner ends up hidden.
    if (bannerDisableRequested && !bannerUnit.empty()) {
        sdk.HideBanner(bannerUnit);
        bannerDisableRequested = false;
    }

    const std::string mrecUnit = Unit(adKeys->MediationMRecAdUnitId());
    if (mrecInitializeRequested && !mrecUnit.empty()) {
        sdk.CreateMRec(mrecUnit, Sdk::IAdMediationSdk::AdViewPosition::Centered);
        // Hidden straight after creation, so the view appears only on a ShowMRec request.
        sdk.HideMRec(mrecUnit);
        initializedMRec = true;
        mrecInitializeRequested = false;
    }
    // Position, show and hide requests made before the view exists stay pending and are applied
    // once it does.
    if (!initializedMRec || mrecUnit.empty()) return;
    // Position comes before show, so the view does not appear at its old place first.
    if (mrecPositionUpdateRequested) {
        sdk.UpdateMRecPosition(mrecUnit, mrecPosition.x, mrecPosition.y);
        mrecPositionUpdateRequested = false;
    }
    if (mrecShowRequested) {
        sdk.ShowMRec(mrecUnit);
        mrecShowRequested = false;
    }
    if (mrecHideRequested) {
        sdk.HideMRec(mrecUnit);
        mrecHideRequested = false;
    }
}

// ---- loading ----

void AdService::RequestInterstitialLoad() {
    if (Reachable()) {
        Sdk::Sdks::AdMediation().LoadInterstitial(Unit(adKeys->MediationInterstitialAdUnitId()));
        // Zero marks the load as running; the readiness poll or the failure event moves the clock
        // on.
        interstitialLoadTimer = 0;
        engine::Log::Info("LoadInterstitial");
    } else {
        // Offline: fail here, so that the device retries every 2 seconds.
        interstitialLoadFailCount = 0;
        OnInterstitialLoadFailed();
    }
}

void AdService::RequestRewardedLoad() {
    if (Reachable()) {
        Sdk::Sdks::AdMediation().LoadRewardedAd(Unit(adKeys->MediationRewardedAdUnitId()));
        rewardedLoadTimer = 0;
        engine::Log::Info("LoadRewarded");
    } else {
        // FailLoad raises this to 1, which gives 2^1 = 2 s each time. Without the reset, offline
        // retries would back off up to 64 s.
        rewardedLoadFailCount = 0;
        OnRewardedLoadFailed();
    }
}

// Doubles the delay with each failure in a row: the first gives 2 s, the third 8 s, the sixth and
// later 64 s. The count itself goes on rising past 6; only the exponent is capped.
void AdService::FailLoad(int32_t& failCount, float& clock, const char* what) {
    ++failCount;
    clock = std::ldexp(1.0f, std::min(failCount, 6));
    engine::Log::Info(std::string(what) + " Load Failed: " + std::to_string(failCount) + " t=" + engine::FormatFloat(clock));
}

void AdService::OnInterstitialLoadFailed() { FailLoad(interstitialLoadFailCount, interstitialLoadTimer, "Interstitial"); }
void AdService::OnRewardedLoadFailed() { FailLoad(rewardedLoadFailCount, rewardedLoadTimer, "Rewarded"); }

void AdService::LoadRewarded() {
    engine::Log::Info(std::string("LoadRewarded: ") + TrueFalse(IsLoading(rewardedLoadTimer)) + " " + TrueFalse(RewardedReady()) +
                      " T=" + engine::FormatFloat(rewardedLoadTimer));
    // Only queues the load; ManualUpdate sends it. An advertisement that is ready or already
    // loading is left alone.
    if (!RewardedReady() && !IsLoading(rewardedLoadTimer)) rewardedLoadTimer = kClockLoadNow;
}

// False until CoStart has fetched the keys, so an early caller should ask again later.
bool AdService::CanUseMRec() const { return adKeys && HasValue(adKeys->MediationMRecAdUnitId()); }

// ---- showing ----

engine::Routine AdService::CoShowInterstitial() {
    // Only one full-screen advertisement runs at a time. A second call returns at once and leaves
    // the running one's result flags untouched.
    if (_playing) co_return;
    _playing = false;
    _lastAdShown = false;
    if (adKeys && HasValue(adKeys->MediationInterstitialAdUnitId())) {
        if (InterstitialReady()) {
            // Set before the show call: if the SDK reports a failure during that call, the
            // handler's false must survive, or the wait would not end.
            _playing = true;
            Sdk::Sdks::AdMediation().ShowInterstitial(*adKeys->MediationInterstitialAdUnitId());
            co_yield CoWaitAd();
        } else if (analyticsSdk) {
            // Not being ready is reported for interstitials only; CoShowRewarded skips silently.
            analyticsSdk->AddEvent("tk_interstitial_not_ready");
        }
    }
    // The wait may have brought up the button, whichever way it ended.
    SetEmergencyButtonVisible(false);
}

engine::Routine AdService::CoShowRewarded() {
    if (_playing) co_return;
    _playing = false;
    _lastAdShown = false;
    // Cleared for each show, so the reward flag afterwards speaks for this advertisement alone.
    _lastRewardedReceived = false;
    if (adKeys && HasValue(adKeys->MediationRewardedAdUnitId()) && RewardedReady()) {
        _playing = true;
        Sdk::Sdks::AdMediation().ShowRewardedAd(*adKeys->MediationRewardedAdUnitId());
        co_yield CoWaitAd();
    }
    SetEmergencyButtonVisible(false);
}

// Ends only when _playing turns false. Passing the time limit does not end the wait; it just
// offers the button, so the player can leave if no closing event arrives.
engine::Routine AdService::CoWaitAd() {
    float waited = 0;
    while (_playing) {
        // Unscaled, so the limit is still reached with the game's time stopped.
        waited += engine::Time::unscaledDeltaTime;
        if (waited >= emergencyNextButtonWaitTime) SetEmergencyButtonVisible(true);
        co_yield nullptr;
    }
}

void AdService::SetEmergencyButtonVisible(bool visible) {
    if (engine::GameObject* button = emergencyNextButton.get()) {
        // CoWaitAd calls this each frame once the limit has passed; the test avoids setting the
        // same state again.
        if (button->activeSelf() != visible) button->SetActive(visible);
    }
}

void AdService::WireEmergencyButton() {
    engine::GameObject* button = emergencyNextButton.get();
    if (!button) {
        // No button in the scene: a plain one of the kit's own, above the advertisements.
        engine::RectTransform& root = KitCanvas::Root(scene(), "EmergencyNextButton", kEmergencyButtonSortingOrder);
        // Sizes scale from a 160 dpi base: at 320 dpi d is 2, so the button is 240 × 96 with an 18
        // × 2 = 36 font size. An unknown dpi of 0 gives a scale of 1.
        float d = engine::Device::dpi() > 0 ? engine::Device::dpi() / 160 : 1;
        KitCanvas::Button(root, "Button", "Next ›", int(std::lround(18 * d)), {1, 0}, {-16 * d, 16 * d}, {120 * d, 48 * d}, {});
        button = &root.gameObject();
        emergencyNextButton = button;
    }
    // Assigned rather than added, so wiring the same button again leaves a single handler.
    for (KitButton* click : button->GetComponentsInChildren<KitButton>(true)) click->onClick = [this] { OnClickEmergencyNextButton(); };
    // A scene object without a KitButton gets one on itself, so it can be clicked at all.
    if (button->GetComponentsInChildren<KitButton>(true).empty())
        button->AddComponent<KitButton>()->onClick = [this] { OnClickEmergencyNextButton(); };
}

void AdService::OnClickEmergencyNextButton() {
    // "Next" ends the advertisement itself, not only the wait for it: the player is not left to
    // find the advertisement's own close mark.
    Sdk::Sdks::AdMediation().DismissFullScreenAd();
    // Cleared here as well, so the waiting routine resumes without depending on a hidden event
    // from the SDK.
    _playing = false;
    // Leaving by the button counts as having seen the advertisement, just as a normal close does.
    _lastAdShown = true;
    SetEmergencyButtonVisible(false);
}

void AdService::OnInterstitialEnd() {
    _playing = false;
    interstitialLoadTimer = kClockLoadNow;
}

void AdService::OnRewardedEnd() {
    _playing = false;
    rewardedLoadTimer = kClockIdle;
    if (!_lastRewardedReceived) LoadRewarded();
}

// ---- SDK callbacks ----

void AdService::OnInterstitialHidden() {
    _playing = false;
    _lastAdShown = true;
    // The advertisement is used up, so the next one is queued straight away.
    interstitialLoadTimer = kClockLoadNow;
}

void AdService::OnInterstitialDisplayFailed() {
    if (analyticsSdk) analyticsSdk->AddErrorEvent("AddService.InterstitialDisplayFailed");
    // _lastAdShown keeps the false set by the show routine, so a failed display does not count as
    // shown.
    _playing = false;
    interstitialLoadTimer = kClockLoadNow;
}

void AdService::OnRewardedHidden() {
    _playing = false;
    // Must come before LoadRewarded, which refuses to queue while the clock still says ready.
    rewardedLoadTimer = kClockIdle;
    // Reloads at once only if the player closed without a reward. After a reward the clock stays
    // idle until LoadRewarded is called again.
    if (!_lastRewardedReceived) LoadRewarded();
    _lastAdShown = true;
}

void AdService::OnRewardedDisplayFailed() {
    if (analyticsSdk) analyticsSdk->AddErrorEvent("AddService.RewardedDisplayFailed");
    _playing = false;
    rewardedLoadTimer = kClockIdle;
    if (!_lastRewardedReceived) LoadRewarded();
}

// Arrives as its own event; the hidden handler reads the flag to decide on a reload.
void AdService::OnRewardReceived() { _lastRewardedReceived = true; }

void AdService::OnRevenuePaid(const char* placement, const Sdk::AdInfo& adInfo) {
    if (!analyticsSdk) return;
    // An impression with no revenue skips this event but still sends ad_impression below.
    if (adInfo.revenue > 0)
        analyticsSdk->AddEvent("tk_revenue", {Param("placement", placement), Param("revenue", adInfo.revenue)});
    analyticsSdk->AddEvent("ad_impression", {
                                                Param("ad_platform", "Mediation"),
                                                Param("ad_source", adInfo.networkName),
                                                Param("ad_unit_name", adInfo.adUnitIdentifier),
                                                Param("ad_format", adInfo.adFormat),
                                                Param("value", adInfo.revenue),
                                                Param("currency", "USD"),
                                            });
}

// ---- banner, MRec, helpers ----

void AdService::InitializeMRec() {
    // Once the view exists, further calls have no effect, so it is not created twice.
    if (!initializedMRec) mrecInitializeRequested = true;
}

void AdService::UpdateMRecPosition(MRecLayout layout) {
    mrecPositionUpdateRequested = true;
    // Computed now but applied by a later ManualUpdate; a screen change in between needs another
    // call.
    mrecPosition = CalcMRecPosition(layout);
}

// Show and hide cancel each other's pending request, so the last call before the next update wins.
void AdService::ShowMRec() {
    mrecShowRequested = true;
    mrecHideRequested = false;
}

void AdService::HideMRec() {
    mrecHideRequested = true;
    mrecShowRequested = false;
}

// Works in density-independent units measured from the top left. A 1080 × 1920 screen at density 3
// is 360 × 640: x is 30, the centred y is 195, and the bottom y is 390 - 33.3 = 356.7.
engine::Vector2 AdService::CalcMRecPosition(MRecLayout layout) const {
    float density = Sdk::Sdks::AdMediation().GetScreenDensity();
    float width = float(engine::Device::screenWidth()) / density;
    float height = float(engine::Device::screenHeight()) / density;
    float x = (width - 300) * 0.5f;
    // A 300 × 250 unit; at the bottom its lower edge sits 100 physical pixels above the screen's.
    float y = layout == MRecLayout::Center ? (height - 250) * 0.5f : (height - 250) - 100 / density;
    return {x, y};
}

// A rewarded view weighs 1.4 and an interstitial 1: 2 interstitials and 3 rewarded give 6.2,
// rounded to 6. Large totals stop at 63, so 50 rewarded (70) also return 63.
int32_t AdService::CalcConversionValue(int32_t interstitialCount, int32_t rewardedCount) {
    float value = float(rewardedCount) * 1.4f + float(interstitialCount);
    // Halves go to the even neighbour (the default rounding mode).
    auto rounded = int32_t(std::nearbyint(value));
    return std::min(rounded, 63);
}

void AdService::ShowMediationDebugger() { Sdk::Sdks::AdMediation().ShowMediationDebugger(); }

} // namespace Tovik::HyperCasual
