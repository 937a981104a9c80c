/*
 * Runs the services of a game around one saved record: settings, play time, ad counts, test groups
 * and the game's own data. ManualStart has to come first; it loads or creates the record, sets up
 * analytics and AdService, draws the test groups once and starts CoService, which brings up ads,
 * then analytics, then the consent dialog if needed. After that Update adds up play time and
 * drives the ads, the connection window and the attribution report. While saveData, analyticsSdk
 * or adService is missing, many methods do nothing or answer a default. The record is stored whole
 * by Save.
 */
#include "kit/SystemService.h"

#include "kit/KitSettings.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Device.h"
#include "engine/platform/JsonSalvage.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "kit/AdKeys.h"
#include "kit/AnalyticsSdkWrapper.h"
#include "kit/DebugMenuBase.h"
#include "kit/FileWriter.h"
#include "kit/FpsView.h"
#include "kit/GdprDialog.h"
#include "kit/HiddenCommand.h"
#include "kit/KitText.h"
#include "kit/NoConnectionWindow.h"
#include "kit/ScalabilityAdWrapper.h"
#include "kit/SoundManager.h"
#include "kit/StoreReview.h"
#include "kit/Vibrator.h"
#include "kit/sdk/Sdks.h"

namespace Tovik::HyperCasual {

REFLECT_COMPONENT(SystemService) {
    type.Field("reviewRequestTimeInSeconds", &SystemService::reviewRequestTimeInSeconds)
        .Field("hiddenCommand", &SystemService::hiddenCommand)
        .Field("soundManager", &SystemService::soundManager)
        .Field("canvasTransform", &SystemService::canvasTransform)
        .Field("debugMenuPrefab", &SystemService::debugMenuPrefab)
        .Field("adService", &SystemService::adService);
}

namespace {
using Param = AnalyticsSdkWrapper::Param;
/// Above any screen's dpi: a stored rendering dpi beyond it is damage, not a setting.
constexpr float kMaxRenderDpi = 4000;
using Json = nlohmann::ordered_json;

constexpr const char* kGdprDialogPath = "Tovik/Prefabs/GdprDialog";
constexpr const char* kFpsViewPath = "Tovik/Prefabs/FpsView";
constexpr const char* kNoConnectionWindowPath = "Tovik/Prefabs/NoConnectionWindow";

/// The float as the double of its shortest text, so that 0.1f is written as 0.1.
double ShortestDouble(float value) {
    // JSON has no form for infinity or NaN. The 0 written instead is what Verify later replaces by
    // the default dpi.
    if (!std::isfinite(value)) return 0;
    double out = 0;
    // 0.1f widened directly would be written as 0.10000000149011612; going through the shortest
    // text gives the double nearest to 0.1.
    engine::ParseDouble(engine::FormatFloat(value), out);
    return out;
}

/// Creates the template at `path` under `parent` and returns its component T; null (logged) when
/// the template or the component is missing.
template <class T>
T* CreateFromTemplate(const char* path, engine::Transform* parent, bool logMissing = true) {
    auto source = engine::Resources::Load<engine::Template>(path);
    if (!source) {
        if (logMissing) engine::Log::Error(std::string("[SystemService] Missing template \"") + path + "\"");
        return nullptr;
    }
    engine::GameObject* object = engine::Instantiate(*source, parent);
    if (!object) return nullptr;
    T* component = object->GetComponentInChildren<T>(true);
    // The object is of no use without T, so it must not stay in the scene; the caller gets null,
    // the same as for a missing template. logMissing silences the missing template only.
    if (!component) {
        engine::Log::Error(std::string("[SystemService] The template \"") + path + "\" has no " + engine::TypeName<T>());
        engine::Object::Destroy(object);
    }
    return component;
}
} // namespace

// ---- AbTestEntry, SaveData ----

std::shared_ptr<SystemService::AbTestEntry> SystemService::AbTestEntry::CreateBool(int32_t index, std::string prefix) {
    // The words match what GetTestGroupBoolValue understands: "on" reads as true and "off" as
    // false.
    return std::make_shared<AbTestEntry>(index, std::move(prefix), std::vector<std::string>{"on", "off"});
}

void SystemService::SaveData::Verify(float defaultRenderDpi) {
    // Zero is what FromJson leaves for a missing member, so it is filled in without a warning. The
    // checks below do warn, since there an unusable value was stored.
    if (msaa == 0) msaa = 1;
    if (renderDpi == 0) renderDpi = defaultRenderDpi;
    // Values that would break the renderer or the play clock are mended here, where they enter.
    auto warn = [](const char* member, const std::string& value, const std::string& replacement) {
        engine::Log::Warning(std::string("[SystemService.SaveData] the stored ") + member + " " + value + " is not usable; " +
                             replacement + " is used instead");
    };
    // Only 1, 2 and 4 are accepted; 3 or 8 becomes 1.
    if (msaa != 1 && msaa != 2 && msaa != 4) {
        warn("msaa", std::to_string(msaa), "1");
        msaa = 1;
    }
    // isfinite comes first because a NaN makes both comparisons false and would slip through. A
    // stored 5000 is above kMaxRenderDpi of 4000 and gives way to the default.
    if (!std::isfinite(renderDpi) || renderDpi < 0 || renderDpi > kMaxRenderDpi) {
        warn("renderDpi", engine::FormatFloat(renderDpi), engine::FormatFloat(defaultRenderDpi));
        renderDpi = defaultRenderDpi;
    }
    if (!std::isfinite(totalPlayTime) || totalPlayTime < 0) {
        warn("totalPlayTime", engine::FormatDouble(totalPlayTime), "0");
        totalPlayTime = 0;
    }
}

std::string SystemService::SaveData::ToJson() const {
    Json j = Json::object();
    j["totalPlayTime"] = totalPlayTime;
    j["vibrationEnabled"] = vibrationEnabled;
    j["soundEnabled"] = soundEnabled;
    j["testGroupAssigned"] = testGroupAssigned;
    j["reviewRequested"] = reviewRequested;
    // Null stands for groups that were not drawn; FromJson skips null, so the member comes back
    // empty.
    j["testGroupValues"] = testGroupValues ? Json(*testGroupValues) : Json(nullptr);
    j["renderDpi"] = ShortestDouble(renderDpi);
    j["msaa"] = msaa;
    j["interstitialCount"] = interstitialCount;
    j["rewardedCount"] = rewardedCount;
    j["bannerCount"] = bannerCount;
    j["firstOpenTime"] = firstOpenTime;
    j["userData"] = userData ? Json(*userData) : Json(nullptr);
    return j.dump();
}

SystemService::SaveData SystemService::SaveData::FromJson(std::string_view text, std::vector<std::string>* problems) {
    engine::SalvagedObject<Json> salvaged = engine::SalvageJsonObject<Json>(text);
    if (!salvaged.wasObject) throw std::runtime_error("the kit record is not a JSON object (" + salvaged.fault + ")");
    // Without a problems list the caller wants all or nothing, so damage throws. With one, damage
    // is noted and reading goes on; this test is also why problems can be used unchecked in the
    // branch below.
    if (!problems && !salvaged.fault.empty()) throw std::runtime_error(salvaged.fault);
    const Json& j = salvaged.members;
    SaveData d;
    if (salvaged.fault.empty()) {
        // Members missing from a sound text read as zero, false or empty, not as a new record's values.
        d.vibrationEnabled = d.soundEnabled = false;
        d.renderDpi = 0;
    } else {
        // What the damage took keeps a new record's values (Verify fills in the dpi).
        d.renderDpi = 0;
        problems->push_back(salvaged.fault);
    }
    // Zero asks Verify for the default, here 1, whether the member was missing or lost to damage.
    d.msaa = 0;
    // One reader serves all members; the type of the field picks the branch at compile time.
    auto read = [&](const char* key, auto& field) {
        auto it = j.find(key);
        // Null counts as missing and leaves the field at the value set above.
        if (it == j.end() || it->is_null()) return;
        using Field = std::remove_reference_t<decltype(field)>;
        try {
            if constexpr (std::is_arithmetic_v<Field> && !std::is_same_v<Field, bool>) {
                // A number the member cannot hold reads as one that Verify refuses, not as a wrapped
                // or infinite value.
                if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" is not a number");
                double value = it->get<double>();
                if constexpr (std::is_floating_point_v<Field>) {
                    // A renderDpi of 1e300 does not fit a float and becomes NaN, which Verify
                    // replaces by the default.
                    field = std::fabs(value) <= double(std::numeric_limits<Field>::max()) ? Field(value)
                                                                                           : std::numeric_limits<Field>::quiet_NaN();
                } else {
                    // Signed and unsigned JSON numbers are compared in their own 64-bit type, so
                    // that the comparison itself cannot wrap. An msaa of 4.5 is a number but no
                    // integer, so it becomes -1 and Verify turns it into 1.
                    bool fits = it->is_number_integer() ? (it->is_number_unsigned() ? it->get<uint64_t>() <= uint64_t(std::numeric_limits<Field>::max())
                                                                                    : it->get<int64_t>() >= std::numeric_limits<Field>::min() &&
                                                                                          it->get<int64_t>() <= std::numeric_limits<Field>::max())
                                                        : false;
                    field = fits ? Field(it->get<int64_t>()) : Field(-1);
                }
            } else if constexpr (requires { typename Field::value_type; field.has_value(); }) {
                field = it->get<typename Field::value_type>();
            } else {
                field = it->get<Field>();
            }
        } catch (const std::exception& e) {
            // One bad member costs only itself when the caller takes a partly read record.
            if (!problems) throw;
            problems->push_back(std::string("\"") + key + "\": " + e.what());
        }
    };
    read("totalPlayTime", d.totalPlayTime);
    read("vibrationEnabled", d.vibrationEnabled);
    read("soundEnabled", d.soundEnabled);
    read("testGroupAssigned", d.testGroupAssigned);
    read("reviewRequested", d.reviewRequested);
    read("testGroupValues", d.testGroupValues);
    read("renderDpi", d.renderDpi);
    read("msaa", d.msaa);
    read("interstitialCount", d.interstitialCount);
    read("rewardedCount", d.rewardedCount);
    read("bannerCount", d.bannerCount);
    read("firstOpenTime", d.firstOpenTime);
    read("userData", d.userData);
    return d;
}

// ---- life cycle ----

SystemService::SystemService() = default;

SystemService::~SystemService() {
    // OnDestroy sets the id to 0 after unsubscribing, so this acts only when OnDestroy has not
    // run. The log handler captures this object and must not outlive it.
    if (_logSubscription) engine::Log::Unsubscribe(_logSubscription);
}

void SystemService::Awake() { Sdk::Sdks::EnsurePumped(scene()); }

void SystemService::OnDestroy() {
    if (_logSubscription) engine::Log::Unsubscribe(_logSubscription);
    _logSubscription = 0;
}

SystemService::Clock::time_point SystemService::Now() { return KitClock::Now(); }

void SystemService::ManualStart(const AbTestEntries& abTestEntries, std::function<void()> onTestGroupAssign) {
    if (_manualStarted) {
        engine::Log::Error("[SystemService.ManualStart] called twice; the second call is ignored");
        return;
    }
    // Set before anything else is done: a second run would replace the record in memory and add a
    // second log subscription.
    _manualStarted = true;

    physicalWidth = engine::Device::screenWidth();
    physicalHeight = engine::Device::screenHeight();
    physicalDpi = engine::Device::dpi();

    if (HiddenCommand* command = hiddenCommand.get()) {
        // The tap code is a setting of the build (Tovik/Settings "debugMenu.password"), not scene data.
        if (command->password.find_first_not_of(' ') == std::string::npos) {
            command->password = KitSettings::GetString(KitSettings::Section("debugMenu"), "debugMenu", "password");
            command->word.clear();
        }
        command->onMatch = [this] { ShowDebugMenu(); };
    }

    fileWriter = std::make_shared<FileWriter>();
    std::shared_ptr<const AdKeys> keys = AdKeys::Instantiate();
    analyticsSdk = std::make_unique<AnalyticsSdkWrapper>(fileWriter, keys->AttributionGenericEventToken().value_or(""));

    const float defaultRenderDpi = resolutionSettings.defaultRenderDpi;
    std::string text = engine::PlayerPrefs::GetString(playerPrefsSaveDataKey, "");
    engine::Log::Info(text);
    saveData.reset();
    if (!text.empty()) {
        std::vector<std::string> problems;
        std::string failure;
        // The record moves into saveData only after both FromJson and Verify have succeeded. An
        // exception leaves saveData null, and the new record below takes its place.
        try {
            auto record = std::make_unique<SaveData>(SaveData::FromJson(text, &problems));
            record->Verify(defaultRenderDpi);
            saveData = std::move(record);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // Two outcomes meet here: a failure means that nothing could be used, problems alone mean
        // that the record was kept in part. Both keep a copy of the text before a Save further
        // down can replace it.
        if (!failure.empty() || !problems.empty()) {
            // The next save replaces the text: keep the old one for a person to repair.
            std::string what = failure;
            for (const std::string& problem : problems) what += (what.empty() ? "" : "; ") + problem;
            std::string error;
            std::filesystem::path copy =
                engine::KeepDamagedCopy(engine::PlayerPrefs::filePath().parent_path() / playerPrefsSaveDataKey, text, &error);
            engine::Log::Error(std::string("[SystemService.ManualStart] The kit record under \"") + playerPrefsSaveDataKey +
                               "\" cannot be read" + (saveData ? " whole, the members it could read are kept: " : ", a new one replaces it: ") +
                               what + (copy.empty() ? "; no copy of it could be kept: " + error : "; the damaged record is kept as " + copy.string()));
        }
    }
    // saveData is still null on a first start or when the stored record could not be read. The
    // time of first opening is set only here and then travels with the record.
    if (!saveData) {
        saveData = std::make_unique<SaveData>();
        saveData->renderDpi = defaultRenderDpi;
        saveData->firstOpenTime = KitText::UsDateTime(Now());
    }

    float effective = UpdateResolution(saveData->renderDpi, saveData->msaa);
    // The resolution in effect can differ from the stored dpi; storing the result makes the next
    // start ask for the value that was applied.
    if (effective != saveData->renderDpi) {
        saveData->renderDpi = effective;
        Save();
    }

    // The groups are drawn once per record, so a player keeps them across starts. This has to
    // happen before CoService, which reports them to analytics. The callback runs only when the
    // draw succeeded.
    if (!saveData->testGroupAssigned) {
        if (AssignTestGroups(abTestEntries) && onTestGroupAssign) onTestGroupAssign();
    }

    // Subscribed after the record is loaded, so the messages logged above do not pass through this
    // handler.
    _logSubscription = engine::Log::Subscribe([this](engine::Log::Level level, std::string_view message) {
        LogType type = level == engine::Log::Level::Error ? LogType::Error
                       : level == engine::Log::Level::Warning ? LogType::Warning
                                                               : LogType::Log;
        OnLogReceived(message, "", type);
    });

    // Scene data may already supply an AdService; CoService needs one, so otherwise it is added
    // here.
    if (!adService) adService = gameObject().AddComponent<AdService>();
    StartCoroutine(CoService());
}

engine::Routine SystemService::CoService() {
    // Ads come first because Initialize below takes its IsInChina answer from the started
    // AdService.
    co_yield adService->CoStart(this, analyticsSdk.get());
    analyticsSdk->Initialize(adService->IsInChina());
    if (saveData->testGroupValues) {
        std::vector<std::pair<std::string, std::string>> properties;
        const auto& groups = *saveData->testGroupValues;
        // Slots left empty by AssignTestGroups are skipped but keep their number: the groups ""
        // and "speed_fast" send only test_group_1.
        for (size_t i = 0; i < groups.size(); ++i)
            if (!groups[i].empty()) properties.emplace_back("test_group_" + std::to_string(i), groups[i]);
        if (!properties.empty()) analyticsSdk->SetUserProperty(std::move(properties));
    }
    if (adService->NeedGdprDialog()) co_yield CoShowGdprDialog();
}

engine::Routine SystemService::CoShowGdprDialog() {
    GdprDialog* dialog = CreateFromTemplate<GdprDialog>(kGdprDialogPath, canvasTransform.get());
    // Without the dialog the routine ends and the consent stays as it was.
    if (!dialog) co_return;
    // A Ref rather than a pointer, because the object may be destroyed while the routine waits in
    // CoShow; the test after the wait relies on this.
    engine::Ref<engine::GameObject> object = &dialog->gameObject();
    dialog->ShowBlackScreen();
    co_yield dialog->CoShow();
    if (object) engine::Object::Destroy(object.get());
    auto& sdk = Sdk::Sdks::AdMediation();
    // Reaching this line means that CoShow has ended, which counts as acceptance.
    sdk.SetHasUserConsent(true);
    analyticsSdk->AddEvent("tk_gdpr_accept");
    engine::Log::Info(std::string("Accept Gdpr: ") + KitText::TrueFalse(sdk.HasUserConsent()));
}

bool SystemService::AssignTestGroups(const AbTestEntries& entries) {
    try {
        for (const auto& entry : entries) {
            if (!entry) continue;
            if (entry->values.empty()) {
                engine::Log::Error("SystemService.InitializeAbTest(): Entry has no value. index=" + std::to_string(entry->index) +
                                   " prefix=" + entry->prefix);
                continue;
            }
            if (!saveData->testGroupValues) saveData->testGroupValues.emplace();
            // The list is padded with empty strings up to the entry's index, then the value is
            // appended: a first entry with index 2 makes two empty slots and lands in slot 2.
            // Entries therefore have to come in ascending order without repeats; index 1 after
            // index 2 would land in slot 3.
            auto& groups = *saveData->testGroupValues;
            while (int64_t(groups.size()) < int64_t(entry->index)) groups.emplace_back();
            int k = engine::Random::Range(0, int(entry->values.size()));
            // Stored with the prefix, such as "speed_fast", so that a reader can tell which test a
            // slot belongs to.
            groups.push_back(entry->prefix + "_" + entry->values[size_t(k)]);
        }
        saveData->testGroupAssigned = true;
        Save();
        return true;
    } catch (const std::exception& e) {
        // Not marked as drawn: the next start draws again.
        engine::Log::Error(std::string("[SystemService.InitializeAbTest] ") + e.what());
        return false;
    }
}

void SystemService::Update() {
    // Time spent in an ad does not count, and a frame adds at most maximumDeltaTime, so a long
    // stall is not taken for play. The sum reaches storage with the next Save.
    if (saveData && !(adService && adService->Playing()))
        saveData->totalPlayTime += std::min(engine::Time::unscaledDeltaTime, engine::Time::maximumDeltaTime);
    if (AdService* ads = adService.get()) ads->ManualUpdate();
    if (NoConnectionWindow* window = noConnectionWindow.get()) window->ManualUpdate(engine::Time::deltaTime);
    UpdateAttribution();
}

void SystemService::OnApplicationPause(bool paused) {
    if (paused) {
        // Repeated pause calls keep the first time, and a resume without a pause changes nothing.
        if (!inSuspend) {
            suspendStartTime = Now();
            inSuspend = true;
        }
    } else if (inSuspend) {
        inSuspend = false;
        // Moves the level start by the length of the pause: a level started at 0 s, paused from 10
        // to 30 s and ended at 50 s reports 30 s.
        levelStartTime += Now() - suspendStartTime;
    }
}

// ---- levels ----

void SystemService::OnLevelStart(bool sendAnalyticsEvent) {
    levelStartTime = Now();
    levelStartFrame = engine::Time::frameCount;
    if (sendAnalyticsEvent && analyticsSdk)
        analyticsSdk->AddEvent(AnalyticsSdkWrapper::EventType::LevelStart, {Param("total_play_time", float(TotalPlayTime()))});
}

// Ending and failing differ in the log text and the analytics event; both go through
// ReportLevelEnd, which also hands the frame average to TryChangeResolution.
void SystemService::OnLevelEnd(bool sendAnalyticsEvent) { ReportLevelEnd(sendAnalyticsEvent, false); }
void SystemService::OnLevelFail(bool sendAnalyticsEvent) { ReportLevelEnd(sendAnalyticsEvent, true); }

void SystemService::ReportLevelEnd(bool sendAnalyticsEvent, bool failed) {
    double t = std::chrono::duration<double>(Now() - levelStartTime).count();
    // A level that ends in the frame it started in still counts one frame, so that the average stays finite.
    int frames = std::max(1, engine::Time::frameCount - levelStartFrame);
    // In milliseconds: 30 s over 1800 frames give 16.67. The analytics event below sends the same
    // average in seconds, about 0.0167.
    double avgMs = t * 1000 / frames;
    engine::Log::Info(std::string(failed ? "LevelFail: t=" : "LevelEnd: t=") + KitText::Fixed(t, 3) +
                      " avgFrameTime=" + KitText::Fixed(avgMs, 2));
    if (sendAnalyticsEvent && analyticsSdk) {
        std::vector<Param> parameters{Param("level_time", float(t)), Param("avg_frame_time", float(t / frames)),
                                      Param("total_play_time", float(TotalPlayTime()))};
        if (failed) analyticsSdk->AddEvent("tk_level_fail", std::move(parameters));
        else analyticsSdk->AddEvent(AnalyticsSdkWrapper::EventType::LevelEnd, std::move(parameters));
    }
    TryChangeResolution(float(avgMs));
}

// ---- advertisements ----

bool SystemService::InterstitialReady() const { return adService && adService->InterstitialReady(); }
// Without an AdService this and the neighbouring queries answer false.
bool SystemService::RewardedReady() const { return adService && adService->RewardedReady(); }
bool SystemService::AdPlaying() const { return adService && adService->Playing(); }
bool SystemService::LastAdShown() const { return adService && adService->LastAdShown(); }
bool SystemService::LastRewardedReceived() const { return adService && adService->LastRewardedReceived(); }
bool SystemService::CanUseMRec() const { return adService && adService->CanUseMRec(); }

engine::Routine SystemService::CoShowInterstitial() {
    if (NoConnectionWindow* window = noConnectionWindow.get()) co_yield window->CoTryShow();
    // Once enough play time has gathered, a single review request takes the place of one
    // interstitial: co_return skips the ad this time, and the saved flag sends later calls on to
    // it.
    if (saveData && !saveData->reviewRequested && saveData->totalPlayTime >= reviewRequestTimeInSeconds) {
        engine::Log::Info("StoreReview: " + engine::FormatDouble(saveData->totalPlayTime) + " >= " +
                          std::to_string(reviewRequestTimeInSeconds));
        co_yield StoreReview::CoRequestReview();
        if (analyticsSdk) analyticsSdk->AddEvent("tk_store_review");
        // The flag is set once the flow has ended, whether it succeeded or reported an error.
        saveData->reviewRequested = true;
        Save();
        co_return;
    }
    if (AdService* ads = adService.get()) co_yield ads->CoShowInterstitial();
}

engine::Routine SystemService::CoShowRewarded() {
    if (AdService* ads = adService.get()) co_yield ads->CoShowRewarded();
}

void SystemService::LoadRewarded() {
    if (adService) adService->LoadRewarded();
}
void SystemService::ShowBanner() {
    // Only leaves a request on AdService; nothing is shown inside this call.
    if (adService) adService->bannerEnableRequested = true;
}
void SystemService::HideBanner() {
    if (adService) adService->bannerDisableRequested = true;
}
void SystemService::InitializeMRec() {
    if (adService) adService->InitializeMRec();
}
void SystemService::UpdateMRecPosition(AdService::MRecLayout layout) {
    if (adService) adService->UpdateMRecPosition(layout);
}
void SystemService::ShowMRec() {
    if (adService) adService->ShowMRec();
}
void SystemService::HideMRec() {
    if (adService) adService->HideMRec();
}

void SystemService::OnInterstitialAdEnd() {
    if (!saveData) return;
    saveData->interstitialCount += 1;
    Save();
}

void SystemService::OnRewardedAdEnd() {
    if (!saveData) return;
    saveData->rewardedCount += 1;
    Save();
}

void SystemService::ShowMediationDebugger() {
    // Still available when no AdService exists, by going to the SDK directly.
    if (adService) adService->ShowMediationDebugger();
    else Sdk::Sdks::AdMediation().ShowMediationDebugger();
}

// ---- A/B tests ----

std::optional<std::string> SystemService::GetTestGroupRawValue(int32_t index) const {
    // Padding slots are returned as empty strings, while an index outside the list or a record
    // without groups gives no value.
    if (!saveData || !saveData->testGroupValues || index < 0) return std::nullopt;
    const auto& groups = *saveData->testGroupValues;
    if (size_t(index) >= groups.size()) return std::nullopt;
    return groups[size_t(index)];
}

std::optional<std::string> SystemService::GetTestGroupStringValue(int32_t index, std::string_view prefix,
                                                                  std::optional<std::string> defaultValue) const {
    std::optional<std::string> raw = GetTestGroupRawValue(index);
    if (!raw) return defaultValue;
    std::string separator = std::string(prefix) + "_";
    // "speed_fast" read with the prefix "speed" gives "fast". A slot of another test, a padding
    // slot or the prefix "sp" fails the comparison and gives the default; comparing a text shorter
    // than the separator is allowed.
    if (raw->compare(0, separator.size(), separator) != 0) return defaultValue;
    return raw->substr(separator.size());
}

bool SystemService::GetTestGroupBoolValue(int32_t index, std::string_view prefix, bool defaultValue) const {
    std::optional<std::string> value = GetTestGroupStringValue(index, prefix, std::nullopt);
    if (!value || value->empty()) return defaultValue;
    std::string lower = *value;
    // tolower is undefined for most negative values, which a plain char can hold, hence the cast.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "on") return true;
    if (lower == "off") return false;
    // Other words count as no answer and not as false.
    return defaultValue;
}

int32_t SystemService::GetTestGroupIntValue(int32_t index, std::string_view prefix, int32_t defaultValue) const {
    std::optional<std::string> value = GetTestGroupStringValue(index, prefix, std::nullopt);
    int parsed = 0;
    // A missing group, an empty rest as in "speed_" and text that does not parse all give the
    // default; "speed_12" gives 12.
    if (!value || value->empty() || !engine::ParseInt(*value, parsed)) return defaultValue;
    return parsed;
}

float SystemService::GetTestGroupFloatValue(int32_t index, std::string_view prefix, float defaultValue) const {
    std::optional<std::string> value = GetTestGroupStringValue(index, prefix, std::nullopt);
    float parsed = 0;
    if (!value || value->empty() || !engine::ParseFloat(*value, parsed)) return defaultValue;
    return parsed;
}

std::optional<std::string> SystemService::GetTestGroupStringValue(const AbTestEntry* entry,
                                                                  std::optional<std::string> defaultValue) const {
    // The entry overloads take index and prefix from one object, so the two cannot get out of step
    // at the call; a null entry gives the default.
    return entry ? GetTestGroupStringValue(entry->index, entry->prefix, std::move(defaultValue)) : defaultValue;
}
bool SystemService::GetTestGroupBoolValue(const AbTestEntry* entry, bool defaultValue) const {
    return entry ? GetTestGroupBoolValue(entry->index, entry->prefix, defaultValue) : defaultValue;
}
int32_t SystemService::GetTestGroupIntValue(const AbTestEntry* entry, int32_t defaultValue) const {
    return entry ? GetTestGroupIntValue(entry->index, entry->prefix, defaultValue) : defaultValue;
}
float SystemService::GetTestGroupFloatValue(const AbTestEntry* entry, float defaultValue) const {
    return entry ? GetTestGroupFloatValue(entry->index, entry->prefix, defaultValue) : defaultValue;
}

// ---- vibration, sound ----

bool SystemService::HasVibrator() const { return Tovik::Vibrator::Instance().Enabled; }
// The player's saved choice, false before ManualStart; HasVibrator above asks the Vibrator
// instead.
bool SystemService::VibrationEnabled() const { return saveData && saveData->vibrationEnabled; }

void SystemService::SetEnableVibration(bool enabled) {
    if (!saveData) return;
    saveData->vibrationEnabled = enabled;
    Save();
}

void SystemService::VibrateWeak() {
    if (VibrationEnabled()) Tovik::Vibrator::Instance().VibrateWeak();
}

void SystemService::VibrateStrong() {
    if (VibrationEnabled()) Tovik::Vibrator::Instance().VibrateStrong();
}

Tovik::SoundManager* SystemService::SoundManager() const { return soundManager.get(); }
double SystemService::TotalPlayTime() const { return saveData ? saveData->totalPlayTime : 0; }

// ---- kit pieces ----

void SystemService::SetEnableFpsView(bool enabled) {
    // The view is created on the first request and only hidden here, so switching it on again
    // reuses it.
    if (!enabled) {
        if (FpsView* view = fpsView.get()) view->Hide();
        return;
    }
    if (!fpsView) fpsView = CreateFromTemplate<FpsView>(kFpsViewPath, canvasTransform.get());
    if (FpsView* view = fpsView.get()) view->Show(this);
}

void SystemService::ShowDebugMenu() {
    // Built on first use and reused later. Without a DebugMenuBase the object is destroyed and
    // debugMenu stays empty, so the next call tries again.
    if (!debugMenu && debugMenuPrefab) {
        if (engine::GameObject* object = engine::Instantiate(*debugMenuPrefab, canvasTransform.get())) {
            DebugMenuBase* menu = object->GetComponentInChildren<DebugMenuBase>(true);
            if (menu) {
                debugMenu = menu;
                menu->ManualStart(this);
            } else {
                engine::Log::Error("[SystemService.ShowDebugMenu] The debug menu template has no DebugMenuBase");
                engine::Object::Destroy(object);
            }
        }
    }
    if (DebugMenuBase* menu = debugMenu.get()) menu->Show();
}

void SystemService::InitNoConnectionWindow(float torrelanceSeconds) {
    if (NoConnectionWindow* window = CreateFromTemplate<NoConnectionWindow>(kNoConnectionWindowPath, canvasTransform.get())) {
        window->torrelanceSeconds = torrelanceSeconds;
        // Until this is set, both Update and CoShowInterstitial pass over the window.
        noConnectionWindow = window;
    }
}

void SystemService::RequestAttributionEvents(ScalabilityAdWrapper* scalabilityAdWrapper) {
    // Only remembers the wrapper; UpdateAttribution polls it from Update until the install
    // attribution has arrived.
    scalabilityAdWrapperForAttribution = scalabilityAdWrapper;
}

void SystemService::UpdateAttribution() {
    ScalabilityAdWrapper* wrapper = scalabilityAdWrapperForAttribution.get();
    if (!wrapper || !wrapper->Attribution()) return;
    // Cleared before sending, so the event goes out once per request.
    scalabilityAdWrapperForAttribution = nullptr;
    const AttributionInfo& a = *wrapper->Attribution();
    if (analyticsSdk)
        analyticsSdk->AddEvent("tk_attribution", {
                                                     Param("attr_ad_id", a.AdId),
                                                     Param("attr_network", a.Network),
                                                     Param("attr_ad_group", a.AdGroup),
                                                     Param("attr_campaign", a.Campaign),
                                                     Param("attr_creative", a.Creative),
                                                     Param("attr_click_label", a.ClickLabel),
                                                     Param("attr_tracker_name", a.TrackerName),
                                                     Param("attr_tracker_token", a.TrackerToken),
                                                     Param("attr_cost_type", a.CostType),
                                                     Param("attr_cost_amount", float(a.CostAmount.value_or(0))),
                                                     Param("attr_cost_currency", a.CostCurrency),
                                                 });
    engine::Log::Info(a.ToString());
}

// ---- records ----

bool SystemService::SaveUserDataText(const std::function<std::string()>& serialise) {
    if (!saveData) {
        engine::Log::Error("[SystemService.SaveUserData] called before ManualStart");
        return false;
    }
    try {
        // If serialise throws, the assignment does not take place and the earlier user data stays.
        saveData->userData = serialise();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[SystemService.SaveUserData] ") + e.what());
        return false;
    }
    Save();
    return true;
}

void SystemService::Save() {
    if (!saveData) return;
    // The whole record is written, so each call also stores the play time gathered since the last
    // one, whatever member the caller changed.
    engine::PlayerPrefs::SetString(playerPrefsSaveDataKey, saveData->ToJson());
    engine::PlayerPrefs::Save();
}

// ---- log forwarding ----

void SystemService::OnLogReceived(std::string_view logString, std::string_view stackTrace, LogType type) {
    if (type == LogType::Exception) OnException(logString, stackTrace);
}

void SystemService::OnException(std::string_view logString, std::string_view stackTrace) {
    // At most eight pieces, empty ones dropped; the eighth keeps the rest of the text unsplit.
    constexpr size_t kMaxPieces = 8;
    std::vector<std::string_view> pieces;
    size_t pos = 0;
    while (pos < stackTrace.size()) {
        while (pos < stackTrace.size() && stackTrace[pos] == '\n') ++pos;
        if (pos >= stackTrace.size()) break;
        // The test comes before the split, so with ten lines trace1 to trace7 hold one line each
        // and trace8 holds the last three with their line breaks.
        if (pieces.size() == kMaxPieces - 1) {
            pieces.push_back(stackTrace.substr(pos));
            break;
        }
        size_t end = stackTrace.find('\n', pos);
        if (end == std::string_view::npos) end = stackTrace.size();
        pieces.push_back(stackTrace.substr(pos, end - pos));
        pos = end;
    }

    std::vector<Param> parameters{Param("message", logString)};
    std::string text = "Send Error to Analytics: " + std::string(logString) + "\n";
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::string name = "trace" + std::to_string(i + 1);
        text += "\t" + name + ": " + std::string(pieces[i]) + "\n";
        parameters.emplace_back(name, pieces[i]);
    }
    // This message comes back through the log subscription as LogType::Error, which OnLogReceived
    // ignores, so it does not lead here again.
    engine::Log::Error(text);
    if (analyticsSdk) analyticsSdk->AddEvent("tk_exception", std::move(parameters));
}

} // namespace Tovik::HyperCasual
