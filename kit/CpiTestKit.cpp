/*
 * Runs start-up, level events and play time around one saved record. The level calls and
 * ReleaseInnerServices go through EnsureStarted, which loads the record and moves NotStarted to
 * Ready; Update steps the services only while Ready. Releasing moves to Released, and nothing here
 * leaves that state: the services are gone, but the level calls and Update still keep the record's
 * counters.
 */
#include "kit/CpiTestKit.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/TypeRegistry.h"
#include "kit/Analytics.h"
#include "kit/AttributionWrapper.h"
#include "kit/KitText.h"

namespace Tovik::HyperCasual {

REFLECT_COMPONENT(CpiTestKit) { type.Field("attribution", &CpiTestKit::attribution); }

std::string CpiTestKit::SaveData::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["totalPlayTime"] = totalPlayTime;
    j["levelIndex"] = levelIndex;
    return j.dump();
}

CpiTestKit::SaveData CpiTestKit::SaveData::FromJson(std::string_view text) {
    nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::runtime_error("the record is not a JSON object");
    SaveData d;
    // A missing or null member keeps its default, while one of the wrong type throws, which
    // EnsureStarted catches.
    if (auto it = j.find("totalPlayTime"); it != j.end() && !it->is_null()) it->get_to(d.totalPlayTime);
    if (auto it = j.find("levelIndex"); it != j.end() && !it->is_null()) it->get_to(d.levelIndex);
    return d;
}

CpiTestKit::CpiTestKit() = default;
CpiTestKit::~CpiTestKit() = default;

void CpiTestKit::EnsureStarted() {
    // Released also returns here, so services that were handed away are not built again.
    if (state != State::NotStarted) return;
    std::string text = engine::PlayerPrefs::GetString(playerPrefsSaveDataKey, "");
    engine::Log::Info(text);
    bool parsed = false;
    if (!text.empty()) {
        try {
            saveData = std::make_unique<SaveData>(SaveData::FromJson(text));
            parsed = true;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[CpiTestKit] The record under \"") + playerPrefsSaveDataKey +
                               "\" cannot be read, a new one replaces it: " + e.what());
        }
    }
    // Reached with no record or an unreadable one. From here on saveData is set, which the level
    // calls rely on when they read it without a test.
    if (!parsed) saveData = std::make_unique<SaveData>();
    state = State::Ready;
    analytics = std::make_unique<Analytics>(attribution.get());
    // The argument is true when no stored record could be used.
    analytics->Initialize(!parsed);
    if (AttributionWrapper* a = attribution.get()) a->ManualStart();
}

void CpiTestKit::OnLevelStart() {
    EnsureStarted();
    if (AttributionWrapper* a = attribution.get()) a->OnLevelStart();
    if (analytics)
        analytics->AddEvent(Analytics::EventType::LevelStart, {Analytics::Param("level_index", int64_t(saveData->levelIndex)),
                                                               Analytics::Param("total_play_time", float(saveData->totalPlayTime))});
    Save();
}

void CpiTestKit::OnLevelEnd(bool justLooped) {
    EnsureStarted();
    if (AttributionWrapper* a = attribution.get()) a->OnLevelEnd(justLooped);
    if (analytics)
        analytics->AddEvent(Analytics::EventType::LevelEnd, {Analytics::Param("level_index", int64_t(saveData->levelIndex)),
                                                             Analytics::Param("total_play_time", float(saveData->totalPlayTime))});
    // Raised after the event is built, so ending level 3 reports 3 and stores 4.
    saveData->levelIndex += 1;
    Save();
}

void CpiTestKit::ReleaseInnerServices(std::unique_ptr<Analytics>& analyticsOut, engine::Ref<AttributionWrapper>& attributionOut) {
    // Starting first gives the caller started services even when nothing has used the kit yet. A
    // second release hands over null for both.
    EnsureStarted();
    attributionOut = attribution;
    analyticsOut = std::move(analytics);
    attribution = nullptr;
    state = State::Released;
}

void CpiTestKit::Save() {
    if (!saveData) return;
    engine::PlayerPrefs::SetString(playerPrefsSaveDataKey, saveData->ToJson());
    engine::PlayerPrefs::Save();
}

void CpiTestKit::Update() {
    // The cap stops one long frame from adding its whole length: a 5 s frame under a cap of 0.3 s
    // adds 0.3. The sum grows in memory and is stored by the next Save.
    if (saveData) saveData->totalPlayTime += std::min(engine::Time::unscaledDeltaTime, engine::Time::maximumDeltaTime);
    if (state != State::Ready) return;
    if (AttributionWrapper* a = attribution.get()) a->ManualUpdate();
    if (analytics) analytics->ManualUpdate();
}

void CpiTestKit::OnApplicationPause(bool pause) {
    // Times are taken only when the state flips, so a repeated pause call keeps the first start
    // time.
    if (pause && !paused) pauseStartTime = KitClock::Now();
    if (!pause && paused) pauseEndTime = KitClock::Now();
    paused = pause;
}

} // namespace Tovik::HyperCasual
