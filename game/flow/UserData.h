#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/flow/AbTest.h"

/// The persistent player record (Data::user), kept in one small JSON file under the data directory.
/// The file holds every field below, in this order, under the field's name.
class UserData {
public:
    /// The level table played unless an A/B test picks another.
    static constexpr std::string_view defaultLevelList = "LevelList_default";

    /// The level the player is on, counted from 1; grows by one per cleared level and never wraps.
    int32_t level = 1;
    bool vibration = true;
    bool sound = true;
    /// Show the no-connection window between levels when an interstitial is due but none is ready offline.
    bool checkAirplaneMode = false;
    /// Name of the level table to play, a text resource under "LevelTables/".
    std::string levelList{defaultLevelList};
    AbTest::NextLevelUiTest nextLevelUiTest = AbTest::NextLevelUiTest::None;
    /// Lowers the minimum time between interstitials to 20 s.
    bool interstitialDurationTest = false;

    /// The record in the save file, or a new one when there is none. A damaged file keeps what can
    /// be read of it (members read whole before a fault, every member of the right type; the rest
    /// stay at their defaults): one error names the file, the faults and what was kept, and the
    /// file is kept as a damaged copy. A level of 0 or less reads as 1. Sweeps what
    /// interrupted saves left beside the file; writes nothing else.
    static UserData Load();
    /// Writes the record to the save file, replacing it atomically.
    /// Throws std::runtime_error, naming the file, when it cannot be written.
    void Save() const;
    /// Saves for a caller that must go on when the disk refuses: one error line naming the file
    /// and the reason, and false. The record stays in memory; the next save point tries again.
    bool TrySave(std::string_view caller) const;
    /// One level further (held at the largest level rather than wrapping), then saved.
    void ClearLevel();
    /// Saved unchanged.
    void FailLevel() const;
    /// Removes the save file if there is one.
    static void Delete();

    /// Hooks with nothing to do.
    void StartLevel() {}
    void OnLoad() {}

    /// JSON form: every field in declaration order.
    friend void to_json(nlohmann::ordered_json& json, const UserData& data);
    /// Reads the members present into `data`; members it does not know are ignored, a member of
    /// the wrong type throws std::runtime_error naming it.
    friend void from_json(const nlohmann::ordered_json& json, UserData& data);

private:
    /// The save file, relative to the data directory.
    static constexpr std::string_view _path = "GitIgnore/SaveData/user_data.txt";
};
