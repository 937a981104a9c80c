/*
 * Connects the game to the advertisement mediation SDK and the attribution SDK. Start_ is
 * triggered by whichever comes first of OnEnable, Update and the level, event or interstitial
 * calls; it reads the keys, subscribes to mediation events, initialises the SDK and starts
 * attribution. The initialised event then sets up the banner and loads the interstitial, whose
 * hidden or failed event loads the next one and ends the wait in CoShowInterstitial. Revenue
 * events are passed on to attribution. A missing unit id or event token becomes an empty string,
 * which switches off what depends on it.
 */
#include "kit/ScalabilityAdWrapper.h"

#include <stdexcept>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "kit/AdKeys.h"
#include "kit/HiddenCommand.h"
#include "kit/sdk/Sdks.h"

namespace Tovik {

REFLECT_COMPONENT(ScalabilityAdWrapper) {
    type.Field("hiddenCommand", &ScalabilityAdWrapper::hiddenCommand)
        .Field("engagementEventInterval", &ScalabilityAdWrapper::engagementEventInterval)
        .Field("showInterstitial", &ScalabilityAdWrapper::showInterstitial);
}

namespace {
std::string Unit(const std::optional<std::string>& id) { return id.value_or(""); }
} // namespace

// The shared cell points to this component and can outlive it; the destructor empties it, so a
// late attribution callback finds null instead of a dead object.
ScalabilityAdWrapper::ScalabilityAdWrapper() : _self(std::make_shared<ScalabilityAdWrapper*>(this)) {}

ScalabilityAdWrapper::~ScalabilityAdWrapper() {
    *_self = nullptr;
    // OnDestroy may have done this already; the list is then empty and the call does nothing.
    RemoveCallbacks();
}

void ScalabilityAdWrapper::Awake() { Sdk::Sdks::EnsurePumped(scene()); }
void ScalabilityAdWrapper::OnEnable() { EnsureStarted(); }
void ScalabilityAdWrapper::OnDestroy() { RemoveCallbacks(); }

// Subscribes to one mediation event and stores the matching removal. The removal holds the SDK
// weakly, so it does not keep it alive and does nothing once it is gone.
template <class Event, class Handler>
void ScalabilityAdWrapper::Listen(Event member, Handler handler) {
    std::shared_ptr<Sdk::IAdMediationSdk> sdk = Sdk::Sdks::AdMediationShared();
    int id = ((*sdk).*member).Add(std::move(handler));
    std::weak_ptr<Sdk::IAdMediationSdk> weak = sdk;
    _removeCallbacks.push_back([weak, member, id] {
        if (auto live = weak.lock()) ((*live).*member).Remove(id);
    });
}

void ScalabilityAdWrapper::RemoveCallbacks() {
    for (auto& remove : _removeCallbacks) remove();
    _removeCallbacks.clear();
}

void ScalabilityAdWrapper::EnsureStarted() {
    if (!startCalled) Start_();
}

void ScalabilityAdWrapper::Start_() {
    // Set before the work starts, because SendAttributionEvent at the end of this method calls
    // EnsureStarted, which would otherwise enter Start_ again without end.
    startCalled = true;
    if (HiddenCommand* command = hiddenCommand.get()) {
        command->onMatch = [this] {
            if (mediationSdkInitComplete) Sdk::Sdks::AdMediation().ShowMediationDebugger();
        };
    }
    adKeys = AdKeys::Instantiate();

    std::optional<std::string> sdkKey = adKeys->MediationSdkKey();
    if (!HasValue(sdkKey)) {
        // Without a key the flag is true though no SDK was initialised, so it is no proof that
        // advertisements can be shown; CoShowInterstitial also checks for a unit id and a ready
        // advertisement.
        mediationSdkInitComplete = true;
        engine::Log::Error("No Mediation SDK Key. Iniialization Skipped.");
    } else {
        mediationSdkInitComplete = false;
        try {
            using S = Sdk::IAdMediationSdk;
            // Handlers are added before InitializeSdk, so an event raised during that call is not
            // missed.
            Listen(&S::OnSdkInitializedEvent, [this](const Sdk::SdkConfiguration&) { OnSdkInitialized(); });
            Listen(&S::OnInterstitialAdRevenuePaidEvent, [this](const std::string&, const Sdk::AdInfo& info) { OnRevenuePaid(info); });
            Listen(&S::OnRewardedAdRevenuePaidEvent, [this](const std::string&, const Sdk::AdInfo& info) { OnRevenuePaid(info); });
            Listen(&S::OnBannerAdRevenuePaidEvent, [this](const std::string&, const Sdk::AdInfo& info) { OnRevenuePaid(info); });
            auto& sdk = Sdk::Sdks::AdMediation();
            sdk.SetSdkKey(*sdkKey);
            sdk.InitializeSdk();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[ScalabilityAdWrapper.Start] ") + e.what());
        }
    }

    Sdk::AttributionConfig config;
    config.appToken = Unit(adKeys->AttributionAppToken());
    config.environment = Sdk::AttributionConfig::Environment::Production;
    config.needsCost = true;
    std::shared_ptr<ScalabilityAdWrapper*> self = _self;
    config.attributionChangedDelegate = [self](const Sdk::AttributionResult& result) {
        if (*self) (*self)->OnAttributionChanged(AttributionInfo::From(result));
    };
    Sdk::Sdks::Attribution().Start(std::move(config));
    SendAttributionEvent(Unit(adKeys->AttributionSessionStartEventToken()));
}

void ScalabilityAdWrapper::OnSdkInitialized() {
    mediationSdkInitComplete = true;
    auto& sdk = Sdk::Sdks::AdMediation();
    std::string banner = Unit(adKeys->MediationBannerAdUnitId());
    if (!banner.empty()) {
        sdk.CreateBanner(banner, Sdk::IAdMediationSdk::BannerPosition::BottomCenter);
        sdk.SetBannerBackgroundColor(banner, engine::Color(1, 1, 1, 0.8f));
        sdk.ShowBanner(banner);
    }
    std::string interstitial = Unit(adKeys->MediationInterstitialAdUnitId());
    if (!interstitial.empty()) {
        using S = Sdk::IAdMediationSdk;
        // Serves both the hidden and the failed-to-display event; without the second, a failed
        // display could leave playingInterstitial true and CoShowInterstitial waiting.
        auto next = [this] {
            Sdk::Sdks::AdMediation().LoadInterstitial(Unit(adKeys->MediationInterstitialAdUnitId()));
            playingInterstitial = false;
        };
        Listen(&S::OnInterstitialHiddenEvent, [next](const std::string&, const Sdk::AdInfo&) { next(); });
        Listen(&S::OnInterstitialAdFailedToDisplayEvent,
               [next](const std::string&, const Sdk::ErrorInfo&, const Sdk::AdInfo&) { next(); });
        sdk.LoadInterstitial(interstitial);
    }
}

engine::Routine ScalabilityAdWrapper::CoShowInterstitial() {
    EnsureStarted();
    if (!showInterstitial) throw std::logic_error("ScalabiliryAdWrapper.CoShowInterstitial: enable 'showInterstitial' flag.");
    auto& sdk = Sdk::Sdks::AdMediation();
    std::string unit = Unit(adKeys->MediationInterstitialAdUnitId());
    if (mediationSdkInitComplete && !unit.empty() && sdk.IsInterstitialReady(unit)) {
        // Set before ShowInterstitial, so a callback that comes during the call can clear it and
        // is not overwritten.
        playingInterstitial = true;
        sdk.ShowInterstitial(unit);
    }
    while (playingInterstitial) co_yield nullptr;
}

void ScalabilityAdWrapper::OnRevenuePaid(const Sdk::AdInfo& adInfo) {
    Sdk::AttributionAdRevenue revenue("mediation_sdk");
    revenue.SetRevenue(adInfo.revenue, "USD");
    revenue.adRevenueNetwork = adInfo.networkName;
    revenue.adRevenueUnit = adInfo.adUnitIdentifier;
    revenue.adRevenuePlacement = adInfo.placement;
    Sdk::Sdks::Attribution().TrackAdRevenue(revenue);
}

void ScalabilityAdWrapper::SendAttributionEvent(std::string_view token) {
    EnsureStarted();
    if (token.empty()) return;
    Sdk::Sdks::Attribution().TrackEvent(Sdk::AttributionEvent(std::string(token)));
}

void ScalabilityAdWrapper::OnLevelStart() {
    EnsureStarted();
    SendAttributionEvent(Unit(adKeys->AttributionLevelStartEventToken()));
}

// A level end that closes a loop sends two events, first the end and then the loop.
void ScalabilityAdWrapper::OnLevelEnd(bool justLooped) {
    EnsureStarted();
    SendAttributionEvent(Unit(adKeys->AttributionLevelEndEventToken()));
    if (justLooped) SendAttributionEvent(Unit(adKeys->AttributionLevelLoopEventToken()));
}

void ScalabilityAdWrapper::Update() {
    EnsureStarted();
    time += engine::Time::deltaTime;
    if (time >= engagementEventInterval) {
        SendAttributionEvent(Unit(adKeys->AttributionEngagementEventToken()));
        // Subtracting keeps the excess, so the events do not drift: with an interval of 30, a time
        // of 30.02 leaves 0.02. At most one event goes out per frame, so 65 leaves 35 and the next
        // frame sends another.
        time -= engagementEventInterval;
    }
}

// Keeps the latest result as well as logging it; an absent cost amount is written as empty text.
void ScalabilityAdWrapper::OnAttributionChanged(const AttributionInfo& info) {
    _attribution = info;
    engine::Log::Info("Attribution AttributionChanged\nAdGroup: " + info.AdGroup + "\nAdId: " + info.AdId +
                      "\nCampaign: " + info.Campaign + "\nClickLabel: " + info.ClickLabel +
                      "\nCostAmount: " + (info.CostAmount ? engine::FormatDouble(*info.CostAmount) : std::string()) +
                      "\nCostCurrency: " + info.CostCurrency + "\nCostType: " + info.CostType + "\nCreative: " + info.Creative +
                      "\nNetwork: " + info.Network + "\nTrackerName: " + info.TrackerName + "\nTrackerToken: " + info.TrackerToken);
}

} // namespace Tovik
