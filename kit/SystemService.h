#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "kit/AdService.h"
#include "kit/IVibrator.h"
#include "kit/ResolutionSettings.h"

namespace engine {
class Template;
class Transform;
}

namespace Tovik {
class AnalyticsSdkWrapper;
class DebugMenuBase;
class FileWriter;
class FpsView;
class HiddenCommand;
class NoConnectionWindow;
class ScalabilityAdWrapper;
class SoundManager;
} // namespace Tovik

namespace Tovik::HyperCasual {

/// The one facade through which the game reaches the casual-game kit: advertisements, analytics,
/// A/B test groups, play and level timing, the render quality, consent, store review, vibration
/// and the sound manager. The start-up routine starts it once with ManualStart; the engine steps
/// it every frame. Main thread only; nothing here raises errors towards the game.
class SystemService : public engine::Component, public IVibrator {
public:
    using Clock = std::chrono::system_clock;

    /// One A/B test: the position of its group in the stored list, its name and its values.
    struct AbTestEntry {
        int32_t index = 0;
        std::string prefix;
        std::vector<std::string> values;

        AbTestEntry() = default;
        AbTestEntry(int32_t index, std::string prefix, std::vector<std::string> values)
            : index(index), prefix(std::move(prefix)), values(std::move(values)) {}
        /// A test with the values "on" and "off".
        static std::shared_ptr<AbTestEntry> CreateBool(int32_t index, std::string prefix);
    };
    using AbTestEntries = std::vector<std::shared_ptr<AbTestEntry>>;

    /// The kit's persistent record, stored as one JSON object with these members in this order.
    struct SaveData {
        double totalPlayTime = 0;                ///< seconds of play over all runs, ads excluded
        bool vibrationEnabled = true;
        bool soundEnabled = true;                ///< stored only
        bool testGroupAssigned = false;          ///< A/B groups have been drawn
        bool reviewRequested = false;            ///< the store-review prompt has been shown
        std::optional<std::vector<std::string>> testGroupValues;  ///< prefix + "_" + value per test index
        float renderDpi = 250;                   ///< current rendering dpi
        int32_t msaa = 1;                        ///< anti-aliasing samples: 1, 2 or 4
        int32_t interstitialCount = 0;
        int32_t rewardedCount = 0;
        int32_t bannerCount = 0;                 ///< stored only
        std::string firstOpenTime;               ///< UTC, "M/d/yyyy h:mm:ss AM"
        std::optional<std::string> userData;     ///< JSON text of a game record

        /// `msaa` 0 becomes 1 and `renderDpi` 0 becomes `defaultRenderDpi`.
        void Verify(float defaultRenderDpi);
        /// The JSON text, members in declaration order.
        std::string ToJson() const;
        /// Parses the JSON text; a missing member reads as zero, false or empty. Without `problems`,
        /// throws on bad text or a bad member. With it, a damaged record keeps what it can: the
        /// members read whole before a fault and every member of the right type, the rest at a new
        /// record's values; each fault goes to `problems`. Text that is not an object still throws.
        static SaveData FromJson(std::string_view text, std::vector<std::string>* problems = nullptr);
    };

    /// What kind of message reached the log-message event.
    enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

    /// Preference key of the kit's record.
    static constexpr const char* playerPrefsSaveDataKey = "Tovik.HyperCasual.SystemService.SaveData";

    // ---- scene settings ----
    /// Accumulated play time (s) after which the store-review prompt replaces one interstitial.
    int32_t reviewRequestTimeInSeconds = 2400;
    ResolutionSettings resolutionSettings;
    engine::Ref<HiddenCommand> hiddenCommand;
    engine::Ref<Tovik::SoundManager> soundManager;
    /// UI parent of the debug menu, the frame-time overlay, the consent dialog and the no-connection window.
    engine::Ref<engine::Transform> canvasTransform;
    std::shared_ptr<const engine::Template> debugMenuPrefab;
    engine::Ref<AdService> adService;
    /// What the debug menu's clear button does; the game sets it (it clears the running level),
    /// so the kit knows nothing of levels.
    std::function<void()> onDebugClearLevel;

    // ---- run-time state ----
    std::unique_ptr<SaveData> saveData;                  ///< null until ManualStart has a record
    std::unique_ptr<AnalyticsSdkWrapper> analyticsSdk;
    std::shared_ptr<FileWriter> fileWriter;
    engine::Ref<DebugMenuBase> debugMenu;
    engine::Ref<NoConnectionWindow> noConnectionWindow;
    engine::Ref<FpsView> fpsView;
    float renderScale = 1;                               ///< fraction of the physical resolution rendered, at most 1
    Clock::time_point levelStartTime;
    Clock::time_point suspendStartTime;
    int32_t levelStartFrame = 0;
    bool inSuspend = false;
    int32_t physicalWidth = 0;                           ///< pixels
    int32_t physicalHeight = 0;                          ///< pixels
    float physicalDpi = 0;
    engine::Ref<ScalabilityAdWrapper> scalabilityAdWrapperForAttribution;

    SystemService();
    ~SystemService() override;

    // ---- start and per-frame step ----
    /// Starts the kit: record, resolution, A/B groups, log forwarding, then the service routine
    /// (ads, analytics, consent). `onTestGroupAssign` runs when groups were drawn now; may be empty.
    void ManualStart(const AbTestEntries& abTestEntries, std::function<void()> onTestGroupAssign);
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // ---- levels ----
    /// Marks the level start; with `sendAnalyticsEvent` reports it.
    void OnLevelStart(bool sendAnalyticsEvent);
    /// Reports the level time and the average frame time, then runs one quality step.
    void OnLevelEnd(bool sendAnalyticsEvent);
    /// As OnLevelEnd, for a failed level ("tk_level_fail").
    void OnLevelFail(bool sendAnalyticsEvent);

    // ---- advertisements ----
    bool InterstitialReady() const;
    bool RewardedReady() const;
    bool AdPlaying() const;
    bool LastAdShown() const;
    bool LastRewardedReceived() const;
    /// A medium-rectangle unit is configured.
    bool CanUseMRec() const;
    /// No-connection check, then the store-review prompt or an interstitial; ends when it closes.
    engine::Routine CoShowInterstitial();
    /// Shows a rewarded advertisement; ends when it closes.
    engine::Routine CoShowRewarded();
    void LoadRewarded();
    void ShowBanner();
    void HideBanner();
    void InitializeMRec();
    void UpdateMRecPosition(AdService::MRecLayout layout);
    void ShowMRec();
    void HideMRec();
    /// Counts a shown interstitial and saves.
    void OnInterstitialAdEnd();
    /// Counts a shown rewarded advertisement and saves.
    void OnRewardedAdEnd();
    void ShowMediationDebugger();

    // ---- A/B tests ----
    /// The stored group text, or nullopt when there is no list or `index` is not below its length.
    std::optional<std::string> GetTestGroupRawValue(int32_t index) const;
    /// The value part of the stored group when it carries `prefix`, else `defaultValue`.
    std::optional<std::string> GetTestGroupStringValue(int32_t index, std::string_view prefix,
                                                       std::optional<std::string> defaultValue) const;
    /// "on" true, "off" false (any letter case), else `defaultValue`.
    bool GetTestGroupBoolValue(int32_t index, std::string_view prefix, bool defaultValue) const;
    /// The value as a decimal integer, else `defaultValue`.
    int32_t GetTestGroupIntValue(int32_t index, std::string_view prefix, int32_t defaultValue) const;
    /// The value as a decimal number with a full stop, else `defaultValue`.
    float GetTestGroupFloatValue(int32_t index, std::string_view prefix, float defaultValue) const;
    std::optional<std::string> GetTestGroupStringValue(const AbTestEntry* entry, std::optional<std::string> defaultValue) const;
    bool GetTestGroupBoolValue(const AbTestEntry* entry, bool defaultValue) const;
    int32_t GetTestGroupIntValue(const AbTestEntry* entry, int32_t defaultValue) const;
    float GetTestGroupFloatValue(const AbTestEntry* entry, float defaultValue) const;

    // ---- vibration, sound, analytics ----
    bool HasVibrator() const override;
    bool VibrationEnabled() const override;
    void SetEnableVibration(bool enabled) override;
    void VibrateWeak() override;
    void VibrateStrong() override;
    /// This service as the kit's vibration interface.
    IVibrator& Vibrator() { return *this; }
    Tovik::SoundManager* SoundManager() const;
    AnalyticsSdkWrapper* AnalyticsSdk() const { return analyticsSdk.get(); }
    /// Seconds of play over all runs; 0 before ManualStart.
    double TotalPlayTime() const;

    // ---- render resolution ----
    /// Rendered screen width in pixels.
    int32_t ScreenWidth() const;
    /// Rendered screen height in pixels.
    int32_t ScreenHeight() const;
    /// Rendering dpi.
    float ScreenDpi() const;
    /// Applies a rendering dpi and sample count; returns the effective dpi.
    float UpdateResolution(float dpi, int32_t msaa);
    /// One quality step from a level's average frame time in milliseconds.
    void TryChangeResolution(float avgFrameTime);

    // ---- kit pieces ----
    void SetEnableFpsView(bool enabled);
    /// Opens the debug menu, creating it on first use.
    void ShowDebugMenu();
    /// Creates the kit's no-connection window under `canvasTransform`.
    void InitNoConnectionWindow(float torrelanceSeconds);
    /// Reports the attribution of `scalabilityAdWrapper` once it has one.
    void RequestAttributionEvents(ScalabilityAdWrapper* scalabilityAdWrapper);

    // ---- a game record inside the kit's record ----
    /// Stores the JSON text of `data` and saves; false (logged) when it cannot be serialised.
    template <class T>
    bool SaveUserData(const T& data);
    /// The stored game record, or a default one when nothing can be read.
    template <class T>
    T LoadUserData();

    /// Writes the record under the preference key and flushes the store.
    void Save();

    // ---- log forwarding ----
    /// Every log message; only exceptions go on to analytics.
    void OnLogReceived(std::string_view logString, std::string_view stackTrace, LogType type);
    /// Sends "tk_exception" with the message and up to eight trace pieces.
    void OnException(std::string_view logString, std::string_view stackTrace);

    /// The kit's current time (tests move it).
    static Clock::time_point Now();

private:
    engine::Routine CoService();
    engine::Routine CoShowGdprDialog();
    engine::Routine CoShowInterstitialInner();
    /// Draws the groups, marks them drawn and saves; false when drawing failed.
    bool AssignTestGroups(const AbTestEntries& entries);
    void ReportLevelEnd(bool sendAnalyticsEvent, bool failed);
    void UpdateAttribution();
    bool SaveUserDataText(const std::function<std::string()>& serialise);

    int _logSubscription = 0;
    bool _manualStarted = false;
};

template <class T>
bool SystemService::SaveUserData(const T& data) {
    return SaveUserDataText([&data] { return nlohmann::json(data).dump(); });
}

template <class T>
T SystemService::LoadUserData() {
    if (saveData && saveData->userData && !saveData->userData->empty()) {
        try {
            return nlohmann::json::parse(*saveData->userData).get<T>();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[SystemService.LoadUserData] ") + e.what());
        }
    }
    return T{};
}

} // namespace Tovik::HyperCasual
