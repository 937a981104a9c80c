#pragma once
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "kit/sdk/SdkEvent.h"

namespace Tovik::Sdk {

/// One advertisement as the ad-mediation SDK describes it.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;      ///< "INTER", "REWARDED", "BANNER", "MREC"
    std::string networkName;
    std::string placement;
    double revenue = 0;        ///< USD; negative when unknown
};

/// Why a load or a show failed.
struct ErrorInfo {
    int code = 0;
    std::string message;
};

/// What the SDK learnt when it initialised.
struct SdkConfiguration {
    /// Whether the consent rules apply to this user.
    enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };

    std::string countryCode;  ///< two or three letters, as the SDK reports them
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;

    static const char* StateName(ConsentDialogState state);
};

/// The reward a rewarded advertisement grants.
struct Reward {
    std::string label;
    int amount = 0;
};

/// The ad-mediation SDK, as the kit uses it. Callbacks arrive on the main thread, between frames.
class IAdMediationSdk {
public:
    enum class BannerPosition { BottomCenter, TopCenter };
    enum class AdViewPosition { Centered, BottomCenter, TopCenter };

    virtual ~IAdMediationSdk() = default;

    // ---- start ----
    virtual void SetSdkKey(std::string_view sdkKey) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual SdkConfiguration GetSdkConfiguration() const = 0;
    virtual bool HasUserConsent() const = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    /// Screen pixels per density-independent unit.
    virtual float GetScreenDensity() const = 0;
    virtual void ShowMediationDebugger() = 0;

    // ---- full-screen formats ----
    virtual void LoadInterstitial(std::string_view adUnitId) = 0;
    virtual bool IsInterstitialReady(std::string_view adUnitId) const = 0;
    virtual void ShowInterstitial(std::string_view adUnitId, std::string_view placement = "", std::string_view customData = "") = 0;
    virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
    virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
    virtual void ShowRewardedAd(std::string_view adUnitId, std::string_view placement = "", std::string_view customData = "") = 0;
    /// Takes down the full-screen advertisement on show, as if the player had closed it (the kit's
    /// way out of a hanging advertisement). An SDK whose advertisements always close themselves
    /// may leave it empty.
    virtual void DismissFullScreenAd() {}

    // ---- banner and MRec ----
    virtual void CreateBanner(std::string_view adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color) = 0;
    virtual void ShowBanner(std::string_view adUnitId) = 0;
    virtual void HideBanner(std::string_view adUnitId) = 0;
    virtual void CreateMRec(std::string_view adUnitId, AdViewPosition position) = 0;
    virtual void ShowMRec(std::string_view adUnitId) = 0;
    virtual void HideMRec(std::string_view adUnitId) = 0;
    /// Moves the MRec's top-left corner to (x, y) density-independent units from the top left of the screen.
    virtual void UpdateMRecPosition(std::string_view adUnitId, float x, float y) = 0;

    // ---- callbacks ----
    SdkEvent<const SdkConfiguration&> OnSdkInitializedEvent;
    SdkEvent<const std::string&, const AdInfo&> OnInterstitialLoadedEvent;
    SdkEvent<const std::string&, const ErrorInfo&> OnInterstitialLoadFailedEvent;
    SdkEvent<const std::string&, const ErrorInfo&, const AdInfo&> OnInterstitialAdFailedToDisplayEvent;
    SdkEvent<const std::string&, const AdInfo&> OnInterstitialHiddenEvent;
    SdkEvent<const std::string&, const AdInfo&> OnInterstitialAdRevenuePaidEvent;
    SdkEvent<const std::string&, const AdInfo&> OnRewardedAdLoadedEvent;
    SdkEvent<const std::string&, const ErrorInfo&> OnRewardedAdLoadFailedEvent;
    SdkEvent<const std::string&, const ErrorInfo&, const AdInfo&> OnRewardedAdFailedToDisplayEvent;
    SdkEvent<const std::string&, const AdInfo&> OnRewardedAdHiddenEvent;
    SdkEvent<const std::string&, const Reward&, const AdInfo&> OnRewardedAdReceivedRewardEvent;
    SdkEvent<const std::string&, const AdInfo&> OnRewardedAdRevenuePaidEvent;
    SdkEvent<const std::string&, const AdInfo&> OnBannerAdRevenuePaidEvent;
    SdkEvent<const std::string&, const AdInfo&> OnMRecAdRevenuePaidEvent;
};

} // namespace Tovik::Sdk
