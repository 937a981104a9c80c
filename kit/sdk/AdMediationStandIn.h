#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kit/sdk/IAdMediationSdk.h"
#include "kit/sdk/SdkPumped.h"

namespace Tovik::Sdk {

/// A local ad network standing in for the ad-mediation SDK. It initialises after a delay, reports
/// the country and consent state of the settings, loads advertisements after a delay with a fill
/// rate (and fails at once offline), and shows full-screen advertisements with a countdown and a
/// close button, a banner and an MRec, which AdStandInOverlay draws. Its behaviour comes from the
/// "adMediation" section of the kit's settings file, read when the SDK is initialised. Time runs
/// with Pump; callbacks fire there, between frames.
class AdMediationStandIn final : public IAdMediationSdk, public SdkPumped {
public:
    /// How the stand-in behaves; the defaults apply to members the settings file lacks.
    struct Settings {
        float initDelay = 1;                 ///< s from InitializeSdk to the initialised callback
        std::string countryCode = "US";
        SdkConfiguration::ConsentDialogState consentDialogState = SdkConfiguration::ConsentDialogState::DoesNotApply;
        bool hasUserConsent = false;         ///< consent before the player gave any
        float loadDelay = 2;                 ///< s from a load request to its result
        float fillRate = 1;                  ///< chance 0..1 that a load succeeds
        float displayFailRate = 0;           ///< chance 0..1 that a show fails
        bool hang = false;                   ///< a shown advertisement never offers its close button
        float closeButtonDelay = 5;          ///< s of countdown before the close button appears
        /// Who closes a shown advertisement when nobody can press: "headless" (only in a
        /// windowless run), "always" or "never".
        std::string autoClose = "headless";
        float autoCloseDelay = 1;            ///< s after the close button appears
        bool grantReward = true;             ///< a rewarded advertisement watched to its end grants its reward
        double interstitialRevenue = 0.012;  ///< USD per impression
        double rewardedRevenue = 0.02;
        double bannerRevenue = 0.0008;
        double mrecRevenue = 0.001;
        float bannerRefreshInterval = 30;    ///< s between two banner or MRec impressions; 0: one per show
        std::string networkName = "StandIn Network";
        float screenDensity = 0;             ///< pixels per density-independent unit; 0: screen dpi / 160
        uint32_t seed = 1;                   ///< of the fill-rate draws, apart from the game's random source

        /// The "adMediation" section of the kit's settings file.
        static Settings FromKitSettings();
    };

    /// What the overlay draws.
    struct View {
        bool fullScreenVisible = false;
        std::string fullScreenFormat;        ///< "INTER" or "REWARDED"
        float countdown = 0;                 ///< s until the close button appears
        bool closeButtonVisible = false;
        bool bannerVisible = false;
        engine::Color bannerColor{1, 1, 1, 1};
        bool mrecVisible = false;
        float mrecX = 0, mrecY = 0;          ///< top-left, density-independent units from the top left
        bool debuggerVisible = false;
        std::string debuggerText;
    };

    AdMediationStandIn();
    /// Uses `settings` instead of the settings file (tests).
    explicit AdMediationStandIn(Settings settings);

    void SetSdkKey(std::string_view sdkKey) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return _initialized; }
    SdkConfiguration GetSdkConfiguration() const override { return _configuration; }
    bool HasUserConsent() const override;
    void SetHasUserConsent(bool consent) override;
    float GetScreenDensity() const override;
    void ShowMediationDebugger() override;

    void LoadInterstitial(std::string_view adUnitId) override { Load(adUnitId, "INTER"); }
    bool IsInterstitialReady(std::string_view adUnitId) const override { return IsReady(adUnitId); }
    void ShowInterstitial(std::string_view adUnitId, std::string_view placement, std::string_view customData) override {
        Show(adUnitId, "INTER", placement);
    }
    void LoadRewardedAd(std::string_view adUnitId) override { Load(adUnitId, "REWARDED"); }
    bool IsRewardedAdReady(std::string_view adUnitId) const override { return IsReady(adUnitId); }
    void ShowRewardedAd(std::string_view adUnitId, std::string_view placement, std::string_view customData) override {
        Show(adUnitId, "REWARDED", placement);
    }

    void CreateBanner(std::string_view adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(std::string_view adUnitId, engine::Color color) override;
    void ShowBanner(std::string_view adUnitId) override;
    void HideBanner(std::string_view adUnitId) override;
    void CreateMRec(std::string_view adUnitId, AdViewPosition position) override;
    void ShowMRec(std::string_view adUnitId) override;
    void HideMRec(std::string_view adUnitId) override;
    void UpdateMRecPosition(std::string_view adUnitId, float x, float y) override;

    /// Closes the full-screen advertisement at once, close button or not.
    void DismissFullScreenAd() override { Close(); }

    /// Advances the stand-in by `dt` seconds and fires the callbacks that are due.
    void Pump(float dt) override;

    /// What to draw now.
    View view() const;
    /// The player pressed the close button of the full-screen advertisement (ignored while it has none).
    void ClickClose();
    void CloseDebugger() { _debuggerVisible = false; }
    const Settings& settings() const { return _settings; }

private:
    struct Unit {
        std::string format;
        bool loaded = false;
        bool loading = false;
        float loadTimer = 0;     ///< s until the load result
        bool loadSucceeds = false;
        ErrorInfo loadError;
    };
    struct Showing {
        std::string unitId, format, placement;
        float elapsed = 0;
        bool rewardGranted = false;
    };
    struct AdView {
        std::string unitId;
        bool created = false, visible = false;
        float impressionTimer = 0;  ///< s to the next impression while visible
        float x = 0, y = 0;
    };

    void Load(std::string_view adUnitId, const char* format);
    bool IsReady(std::string_view adUnitId) const;
    void Show(std::string_view adUnitId, const char* format, std::string_view placement);
    void Close();
    AdInfo Info(const std::string& unitId, const std::string& format, std::string_view placement) const;
    void Defer(std::function<void()> callback) { _due.push_back(std::move(callback)); }
    bool Draw(float chance);
    bool AutoCloses() const;
    void PumpAdView(AdView& view, const char* format, float dt);

    Settings _settings;
    bool _settingsGiven = false;
    std::mt19937 _random;
    bool _sdkKeySet = false;
    bool _initializing = false;
    bool _initialized = false;
    float _initTimer = 0;
    SdkConfiguration _configuration;
    std::optional<bool> _userConsent;
    std::map<std::string, Unit, std::less<>> _units;
    std::optional<Showing> _showing;
    AdView _banner, _mrec;
    engine::Color _bannerColor{1, 1, 1, 1};
    bool _debuggerVisible = false;
    std::vector<std::function<void()>> _due;  ///< callbacks for the next Pump
};

} // namespace Tovik::Sdk
