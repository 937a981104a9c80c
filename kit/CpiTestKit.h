#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Tovik::HyperCasual {

class Analytics;
class AttributionWrapper;

/// A minimal analytics and attribution kit for quick market tests, with its own save record and
/// level counter. Every public operation first makes sure start has run.
class CpiTestKit : public engine::Component {
public:
    enum class State { NotStarted = 0, Ready = 1, Released = 2 };

    /// The kit's record, one JSON object with these members in this order.
    struct SaveData {
        double totalPlayTime = 0;  ///< s
        int32_t levelIndex = 0;

        std::string ToJson() const;
        /// Throws on text that is not a JSON object.
        static SaveData FromJson(std::string_view text);
    };

    static constexpr const char* playerPrefsSaveDataKey = "Tovik.HyperCasual.CpiTestKit.SaveData";

    engine::Ref<AttributionWrapper> attribution;
    std::unique_ptr<SaveData> saveData;
    std::unique_ptr<Analytics> analytics;
    State state = State::NotStarted;
    bool paused = false;
    std::chrono::system_clock::time_point pauseStartTime, pauseEndTime;

    CpiTestKit();
    ~CpiTestKit() override;

    void EnsureStarted();
    void OnLevelStart();
    void OnLevelEnd(bool justLooped);
    /// Hands the router and the attribution component to the caller and stops stepping them.
    void ReleaseInnerServices(std::unique_ptr<Analytics>& analyticsOut, engine::Ref<AttributionWrapper>& attributionOut);
    void Save();

    void Update() override;
    void OnApplicationPause(bool pause) override;
};

} // namespace Tovik::HyperCasual
