/*
 * Simulates an ad network with timers, random draws and a few stored flags. Calls such as Load and
 * Show change that state at once, while their results reach listeners from Pump: Load starts a
 * timer that Pump counts down, and Defer queues failures, repeated load results and full-screen
 * revenue in _due for the next Pump. The exception is Close, which fires the hidden event directly
 * inside the caller's call. A normal run sets the SDK key, calls InitializeSdk, waits for Pump to
 * finish the delay, loads a unit and then shows it. The overlay reads the same state through
 * view().
 */
#include "kit/sdk/AdMediationStandIn.h"

#include <limits>

#include "engine/app/Application.h"
#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/PlayerPrefs.h"
#include "kit/KitSettings.h"

namespace Tovik::Sdk {

namespace {
// HasUserConsent and SetHasUserConsent share this key; changing it would lose the answers stored
// by earlier runs.
constexpr const char* kConsentKey = "Tovik.Sdk.AdMediation.HasUserConsent";
// Subtracting a finite frame time from infinity leaves infinity, so a timer set to this does not
// run out.
constexpr float kNever = std::numeric_limits<float>::infinity();

// The match is exact, so "applies" is logged and becomes Unknown rather than the DoesNotApply
// default of Settings.
SdkConfiguration::ConsentDialogState ParseConsentState(const std::string& text) {
    using State = SdkConfiguration::ConsentDialogState;
    if (text == "Applies") return State::Applies;
    if (text == "DoesNotApply") return State::DoesNotApply;
    if (text != "Unknown")
        engine::Log::Error(std::string("[AdMediationStandIn] ") + KitSettings::kResourcePath +
                           ": \"adMediation.consentDialogState\" must be Applies, DoesNotApply or Unknown, not \"" + text + "\"");
    return State::Unknown;
}

bool Offline() { return engine::Device::internetReachability() == engine::Device::NetworkReachability::NotReachable; }
} // namespace

// The names must stay the ones ParseConsentState accepts, because FromKitSettings passes the
// default state through both functions.
const char* SdkConfiguration::StateName(ConsentDialogState state) {
    switch (state) {
    case ConsentDialogState::Unknown: return "Unknown";
    case ConsentDialogState::Applies: return "Applies";
    case ConsentDialogState::DoesNotApply: return "DoesNotApply";
    }
    // Reached only with a value outside the three enumerators, for example one cast from an
    // integer.
    return "Unknown";
}

// Reads each member with its in-class default, taken from d, as the fallback. Numbers are not
// range-checked here; the code that uses them copes with the extremes, as Draw does with chances
// outside 0 to 1.
AdMediationStandIn::Settings AdMediationStandIn::Settings::FromKitSettings() {
    const char* name = "adMediation";
    nlohmann::json s = KitSettings::Section(name);
    Settings d;
    Settings out;
    out.initDelay = float(KitSettings::GetNumber(s, name, "initDelay", d.initDelay));
    out.countryCode = KitSettings::GetString(s, name, "countryCode", d.countryCode);
    out.consentDialogState =
        ParseConsentState(KitSettings::GetString(s, name, "consentDialogState", SdkConfiguration::StateName(d.consentDialogState)));
    out.hasUserConsent = KitSettings::GetBool(s, name, "hasUserConsent", d.hasUserConsent);
    out.loadDelay = float(KitSettings::GetNumber(s, name, "loadDelay", d.loadDelay));
    out.fillRate = float(KitSettings::GetNumber(s, name, "fillRate", d.fillRate));
    out.displayFailRate = float(KitSettings::GetNumber(s, name, "displayFailRate", d.displayFailRate));
    out.hang = KitSettings::GetBool(s, name, "hang", d.hang);
    out.closeButtonDelay = float(KitSettings::GetNumber(s, name, "closeButtonDelay", d.closeButtonDelay));
    out.autoClose = KitSettings::GetString(s, name, "autoClose", d.autoClose);
    out.autoCloseDelay = float(KitSettings::GetNumber(s, name, "autoCloseDelay", d.autoCloseDelay));
    out.grantReward = KitSettings::GetBool(s, name, "grantReward", d.grantReward);
    out.interstitialRevenue = KitSettings::GetNumber(s, name, "interstitialRevenue", d.interstitialRevenue);
    out.rewardedRevenue = KitSettings::GetNumber(s, name, "rewardedRevenue", d.rewardedRevenue);
    out.bannerRevenue = KitSettings::GetNumber(s, name, "bannerRevenue", d.bannerRevenue);
    out.mrecRevenue = KitSettings::GetNumber(s, name, "mrecRevenue", d.mrecRevenue);
    out.bannerRefreshInterval = float(KitSettings::GetNumber(s, name, "bannerRefreshInterval", d.bannerRefreshInterval));
    out.networkName = KitSettings::GetString(s, name, "networkName", d.networkName);
    out.screenDensity = float(KitSettings::GetNumber(s, name, "screenDensity", d.screenDensity));
    out.seed = uint32_t(KitSettings::GetNumber(s, name, "seed", d.seed));
    // Unlike a bad consent state, a bad autoClose value is replaced by the default, so later code
    // sees one of the three known words.
    if (out.autoClose != "headless" && out.autoClose != "always" && out.autoClose != "never") {
        engine::Log::Error(std::string("[AdMediationStandIn] ") + KitSettings::kResourcePath +
                           ": \"adMediation.autoClose\" must be headless, always or never, not \"" + out.autoClose + "\"");
        out.autoClose = d.autoClose;
    }
    return out;
}

// The seed here only holds until InitializeSdk reads the settings and reseeds.
AdMediationStandIn::AdMediationStandIn() : _random(1) {}

// The seed comes from _settings because the parameter has been moved from by then. This relies on
// _settings being declared before _random, since members are initialised in declaration order.
AdMediationStandIn::AdMediationStandIn(Settings settings)
    : _settings(std::move(settings)), _settingsGiven(true), _random(_settings.seed) {}

// Only the presence of a key is kept, not its text. Passing an empty key later clears the flag
// again.
void AdMediationStandIn::SetSdkKey(std::string_view sdkKey) { _sdkKeySet = !sdkKey.empty(); }

void AdMediationStandIn::InitializeSdk() {
    // A repeated call must not restart the delay or fire the initialised event twice.
    if (_initializing || _initialized) return;
    // Reseeding together with the settings makes the draws repeat from run to run for the same
    // seed and the same order of requests.
    if (!_settingsGiven) {
        _settings = Settings::FromKitSettings();
        _random.seed(_settings.seed);
    }
    if (!_sdkKeySet) {
        engine::Log::Error("[AdMediationStandIn] InitializeSdk without an SDK key; the SDK stays uninitialised");
        return;
    }
    _initializing = true;
    // Even with a delay of 0 the SDK becomes initialised only in the next Pump, so listeners can
    // still be added after this call.
    _initTimer = _settings.initDelay;
}

// The answer given in this run wins, then the one stored by an earlier run, then the settings.
// Before InitializeSdk has read the settings file, the last step gives the built-in default unless
// the constructor received settings.
bool AdMediationStandIn::HasUserConsent() const {
    if (_userConsent) return *_userConsent;
    if (engine::PlayerPrefs::HasKey(kConsentKey)) return engine::PlayerPrefs::GetInt(kConsentKey) != 0;
    return _settings.hasUserConsent;
}

void AdMediationStandIn::SetHasUserConsent(bool consent) {
    _userConsent = consent;
    // The network keeps the answer for later runs, as a real one does on the device.
    engine::PlayerPrefs::SetInt(kConsentKey, consent ? 1 : 0);
    engine::PlayerPrefs::Save();
}

float AdMediationStandIn::GetScreenDensity() const {
    if (_settings.screenDensity > 0) return _settings.screenDensity;
    float dpi = engine::Device::dpi();
    // 160 dpi counts as density 1, so a 480 dpi screen gives 3. A device that reports no dpi gets
    // 1, which keeps callers from dividing by zero.
    return dpi > 0 ? dpi / 160.0f : 1.0f;
}

void AdMediationStandIn::ShowMediationDebugger() { _debuggerVisible = true; }

bool AdMediationStandIn::Draw(float chance) {
    if (chance >= 1) return true;
    if (chance <= 0) return false;
    return std::uniform_real_distribution<float>(0, 1)(_random) < chance;
}

// A format outside the four known ones keeps the revenue that AdInfo starts with.
AdInfo AdMediationStandIn::Info(const std::string& unitId, const std::string& format, std::string_view placement) const {
    AdInfo info;
    info.adUnitIdentifier = unitId;
    info.adFormat = format;
    info.networkName = _settings.networkName;
    info.placement = std::string(placement);
    if (format == "INTER") info.revenue = _settings.interstitialRevenue;
    else if (format == "REWARDED") info.revenue = _settings.rewardedRevenue;
    else if (format == "BANNER") info.revenue = _settings.bannerRevenue;
    else if (format == "MREC") info.revenue = _settings.mrecRevenue;
    return info;
}

// Starts a load or reports at once why none starts, with the report itself deferred to Pump. State
// is kept per identifier, not per format: loading one identifier under two formats would share a
// single Unit and overwrite its format.
void AdMediationStandIn::Load(std::string_view adUnitId, const char* format) {
    std::string id(adUnitId);
    // This creates the unit on first use, even when the load then fails, so the debugger lists it
    // as idle.
    Unit& unit = _units[id];
    unit.format = format;
    bool rewarded = unit.format == "REWARDED";
    // The identifier is copied into the callback because the caller's string_view may be gone when
    // the next Pump runs it.
    auto fail = [this, id, rewarded](ErrorInfo error) {
        Defer([this, id, rewarded, error] {
            if (rewarded) OnRewardedAdLoadFailedEvent.Invoke(id, error);
            else OnInterstitialLoadFailedEvent.Invoke(id, error);
        });
    };
    if (!_initialized) return fail({-1, "The SDK is not initialised"});
    if (Offline()) {
        // Ends a pending load too, so its timer does not deliver a second result after this
        // failure. An advertisement that was already loaded stays ready.
        unit.loading = false;
        return fail({-1009, "No network connection"});
    }
    // Requests made while a load is pending share its single result.
    if (unit.loading) return;
    // The unit still holds an advertisement, so success is reported again without a new delay or
    // draw.
    if (unit.loaded) {
        Defer([this, id, rewarded, info = Info(id, unit.format, "")] {
            if (rewarded) OnRewardedAdLoadedEvent.Invoke(id, info);
            else OnInterstitialLoadedEvent.Invoke(id, info);
        });
        return;
    }
    unit.loading = true;
    unit.loadTimer = _settings.loadDelay;
    // The outcome is drawn at the request, so the random sequence follows the order of the Load
    // calls. Losing the connection during the delay does not change it.
    unit.loadSucceeds = Draw(_settings.fillRate);
    unit.loadError = {204, "No fill"};
}

// Uses find rather than operator[], so asking about an unknown identifier does not create a unit.
// The format is not compared.
bool AdMediationStandIn::IsReady(std::string_view adUnitId) const {
    auto it = _units.find(adUnitId);
    return _initialized && it != _units.end() && it->second.loaded;
}

// Either puts the advertisement on screen at once or defers a failure event. Info is built first
// because both outcomes report it.
void AdMediationStandIn::Show(std::string_view adUnitId, const char* format, std::string_view placement) {
    std::string id(adUnitId);
    bool rewarded = std::string_view(format) == "REWARDED";
    AdInfo info = Info(id, format, placement);
    auto fail = [this, id, rewarded, info](ErrorInfo error) {
        Defer([this, id, rewarded, info, error] {
            if (rewarded) OnRewardedAdFailedToDisplayEvent.Invoke(id, error, info);
            else OnInterstitialAdFailedToDisplayEvent.Invoke(id, error, info);
        });
    };
    // Checked before the unit is touched, so an advertisement refused here stays loaded for a
    // later attempt.
    if (_showing) return fail({-23, "Another advertisement is on screen"});
    if (!IsReady(adUnitId)) return fail({-24, "The advertisement is not ready"});
    // The advertisement is used up before the display draw, so after a failed display the unit
    // needs a new Load as well.
    _units[id].loaded = false;
    if (Draw(_settings.displayFailRate)) return fail({-5001, "The advertisement failed to display"});
    _showing = Showing{id, format, std::string(placement), 0, false};
    // Revenue is reported by the next Pump. If DismissFullScreenAd runs before that, the hidden
    // event comes first.
    Defer([this, id, rewarded, info] {
        if (rewarded) OnRewardedAdRevenuePaidEvent.Invoke(id, info);
        else OnInterstitialAdRevenuePaidEvent.Invoke(id, info);
    });
}

// Uses the same conditions as closeButtonVisible in view(), so a press counts only while the
// button is offered.
void AdMediationStandIn::ClickClose() {
    if (!_showing || _settings.hang || _showing->elapsed < _settings.closeButtonDelay) return;
    Close();
}

// Ignores the countdown and hang, which only ClickClose and Pump check. Closing does not grant a
// reward: a rewarded advertisement dismissed early ends without one.
void AdMediationStandIn::Close() {
    if (!_showing) return;
    // Copy and clear before the event, so that a handler may show the next advertisement; with
    // _showing still set, Show would refuse it.
    Showing shown = *_showing;
    _showing.reset();
    AdInfo info = Info(shown.unitId, shown.format, shown.placement);
    if (shown.format == "REWARDED") OnRewardedAdHiddenEvent.Invoke(shown.unitId, info);
    else OnInterstitialHiddenEvent.Invoke(shown.unitId, info);
}

bool AdMediationStandIn::AutoCloses() const {
    if (_settings.autoClose == "always") return true;
    if (_settings.autoClose == "never") return false;
    // Nobody can press the close button of a windowless run, nor of one that a bot plays.
    const engine::Application* app = engine::Application::current();
    // Without a current application there is no window to press in, so this counts as a windowless
    // run.
    if (!app) return true;
    const auto& options = app->options();
    return options.headless || options.offscreen || options.autoplay;
}

// There is one banner slot: a second identifier takes it over, and Show and Hide calls for the old
// one are then ignored. The requested position is not used. The banner stays hidden until
// ShowBanner.
void AdMediationStandIn::CreateBanner(std::string_view adUnitId, BannerPosition) {
    _banner.unitId = std::string(adUnitId);
    _banner.created = true;
}

void AdMediationStandIn::SetBannerBackgroundColor(std::string_view, engine::Color color) { _bannerColor = color; }

void AdMediationStandIn::ShowBanner(std::string_view adUnitId) {
    if (!_banner.created || _banner.unitId != adUnitId) return;
    // A timer of 0 makes the next Pump count an impression. Showing a banner that is already
    // visible must leave the timer alone, or repeated calls would add impressions.
    if (!_banner.visible) _banner.impressionTimer = 0;
    _banner.visible = true;
}

void AdMediationStandIn::HideBanner(std::string_view adUnitId) {
    if (_banner.unitId == adUnitId) _banner.visible = false;
}

void AdMediationStandIn::CreateMRec(std::string_view adUnitId, AdViewPosition) {
    _mrec.unitId = std::string(adUnitId);
    _mrec.created = true;
    // Centred on the screen, in density-independent units.
    float density = GetScreenDensity();
    // On a 1080 × 1920 screen with density 3 this gives x = (360 - 300) / 2 = 30 and y = (640 -
    // 250) / 2 = 195.
    _mrec.x = (float(engine::Device::screenWidth()) / density - 300) * 0.5f;
    _mrec.y = (float(engine::Device::screenHeight()) / density - 250) * 0.5f;
}

void AdMediationStandIn::ShowMRec(std::string_view adUnitId) {
    if (!_mrec.created || _mrec.unitId != adUnitId) return;
    if (!_mrec.visible) _mrec.impressionTimer = 0;
    _mrec.visible = true;
}

void AdMediationStandIn::HideMRec(std::string_view adUnitId) {
    if (_mrec.unitId == adUnitId) _mrec.visible = false;
}

// Call this after CreateMRec, which centres the MRec again and overwrites an earlier position.
void AdMediationStandIn::UpdateMRecPosition(std::string_view adUnitId, float x, float y) {
    if (_mrec.unitId != adUnitId) return;
    _mrec.x = x;
    _mrec.y = y;
}

// Counts impressions for one view. Until the SDK is initialised the timer stands still, so a
// banner shown early has its first impression once initialisation is done.
void AdMediationStandIn::PumpAdView(AdView& view, const char* format, float dt) {
    if (!view.created || !view.visible || !_initialized) return;
    view.impressionTimer -= dt;
    if (view.impressionTimer > 0) return;
    // The interval restarts in full, so one step of 90 s with a 30 s interval gives one
    // impression, not three. Restarting before the offline check skips an offline impression
    // instead of postponing it, and a handler that hides and shows the view keeps its reset timer.
    view.impressionTimer = _settings.bannerRefreshInterval > 0 ? _settings.bannerRefreshInterval : kNever;
    if (Offline()) return;
    AdInfo info = Info(view.unitId, format, "");
    if (std::string_view(format) == "BANNER") OnBannerAdRevenuePaidEvent.Invoke(view.unitId, info);
    else OnMRecAdRevenuePaidEvent.Invoke(view.unitId, info);
}

void AdMediationStandIn::Pump(float dt) {
    std::vector<std::function<void()>> due;
    // The swap lets callbacks call Load or Show, which may queue more work, without changing the
    // list being walked. The new entries run in the next Pump.
    due.swap(_due);
    for (auto& callback : due) callback();

    if (_initializing) {
        _initTimer -= dt;
        if (_initTimer <= 0) {
            _initializing = false;
            // Set before the event, so a handler can start loading at once. The loop below already
            // takes this frame's dt off such a load.
            _initialized = true;
            _configuration.countryCode = _settings.countryCode;
            _configuration.consentDialogState = _settings.consentDialogState;
            OnSdkInitializedEvent.Invoke(_configuration);
        }
    }

    // Results are collected first and delivered after the loop, so handlers that call Load or Show
    // do not change _units during the walk, and a load they start keeps its full delay.
    std::vector<std::function<void()>> results;
    for (auto& [id, unit] : _units) {
        if (!unit.loading) continue;
        unit.loadTimer -= dt;
        if (unit.loadTimer > 0) continue;
        unit.loading = false;
        unit.loaded = unit.loadSucceeds;
        bool rewarded = unit.format == "REWARDED";
        if (unit.loadSucceeds) {
            results.push_back([this, id = id, rewarded, info = Info(id, unit.format, "")] {
                if (rewarded) OnRewardedAdLoadedEvent.Invoke(id, info);
                else OnInterstitialLoadedEvent.Invoke(id, info);
            });
        } else {
            results.push_back([this, id = id, rewarded, error = unit.loadError] {
                if (rewarded) OnRewardedAdLoadFailedEvent.Invoke(id, error);
                else OnInterstitialLoadFailedEvent.Invoke(id, error);
            });
        }
    }
    for (auto& result : results) result();

    if (_showing) {
        _showing->elapsed += dt;
        // With the default settings the reward comes once 5 s have elapsed and the automatic close
        // at 6 s. With hang set, neither happens.
        bool watched = _showing->elapsed >= _settings.closeButtonDelay && !_settings.hang;
        if (watched && _showing->format == "REWARDED" && !_showing->rewardGranted && _settings.grantReward) {
            // The flag limits each showing to one reward, since watched stays true in later
            // frames.
            _showing->rewardGranted = true;
            OnRewardedAdReceivedRewardEvent.Invoke(_showing->unitId, Reward{"coin", 1},
                                                   Info(_showing->unitId, _showing->format, _showing->placement));
        }
        // The reward handler may have dismissed the advertisement, so _showing is tested again
        // before it is read.
        if (_showing && watched && AutoCloses() && _showing->elapsed >= _settings.closeButtonDelay + _settings.autoCloseDelay)
            Close();
    }
    PumpAdView(_banner, "BANNER", dt);
    PumpAdView(_mrec, "MREC", dt);
}

AdMediationStandIn::View AdMediationStandIn::view() const {
    View v;
    if (_showing) {
        v.fullScreenVisible = true;
        v.fullScreenFormat = _showing->format;
        // With hang the countdown stands at its full value, because the button will not appear.
        v.countdown = _settings.hang ? _settings.closeButtonDelay : std::max(0.0f, _settings.closeButtonDelay - _showing->elapsed);
        v.closeButtonVisible = !_settings.hang && _showing->elapsed >= _settings.closeButtonDelay;
    }
    // A banner shown before initialisation is remembered and appears once the SDK is ready.
    v.bannerVisible = _banner.created && _banner.visible && _initialized;
    v.bannerColor = _bannerColor;
    v.mrecVisible = _mrec.created && _mrec.visible && _initialized;
    v.mrecX = _mrec.x;
    v.mrecY = _mrec.y;
    v.debuggerVisible = _debuggerVisible;
    // The text is built only while the debugger is open. Country and consent dialog come from
    // _configuration, which Pump fills when initialisation ends, so they do not show the settings
    // before that.
    if (_debuggerVisible) {
        std::string& t = v.debuggerText;
        t = "Mediation debugger (local stand-in)\n";
        t += std::string("SDK key: ") + (_sdkKeySet ? "set" : "missing") + "\n";
        t += std::string("Initialised: ") + (_initialized ? "yes" : (_initializing ? "initialising" : "no")) + "\n";
        t += "Country: " + _configuration.countryCode + "\n";
        t += std::string("Consent dialog: ") + SdkConfiguration::StateName(_configuration.consentDialogState) + "\n";
        t += std::string("User consent: ") + (HasUserConsent() ? "yes" : "no") + "\n";
        t += "Fill rate: " + engine::FormatFloat(_settings.fillRate) + "\n";
        // Unit identifiers are configuration secrets: list formats and states only.
        for (const auto& [id, unit] : _units)
            t += unit.format + ": " + (unit.loaded ? "ready" : (unit.loading ? "loading" : "idle")) + "\n";
        t += std::string("Banner: ") + (_banner.created ? (_banner.visible ? "shown" : "hidden") : "none") + "\n";
        t += std::string("MRec: ") + (_mrec.created ? (_mrec.visible ? "shown" : "hidden") : "none") + "\n";
    }
    return v;
}

} // namespace Tovik::Sdk
