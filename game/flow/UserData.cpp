/*
 * Converts the player record to and from JSON and ties it to its save file. Loading and saving go
 * through SaveDataUtil, with to_json and from_json defining the format. The level is corrected
 * after loading and capped when it is raised, and the other fields are taken as read.
 */
#include "game/flow/UserData.h"

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/flow/SaveDataUtil.h"

namespace {

using Json = nlohmann::ordered_json;

void ReadBool(const Json& json, const char* key, bool& out) {
    auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" is not true or false");
    out = it->get<bool>();
}

// Unsigned values are tested first because the library also reports them as integers, and a huge
// one would turn negative when read as int64_t. So 3000000000 is refused, as is 5.0, which is a
// float. A missing key leaves out unchanged.
void ReadInt32(const Json& json, const char* key, int32_t& out) {
    auto it = json.find(key);
    if (it == json.end()) return;
    bool fits = false;
    if (it->is_number_unsigned()) {
        fits = it->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
    } else if (it->is_number_integer()) {
        int64_t v = it->get<int64_t>();
        fits = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    }
    if (!fits) throw std::runtime_error(std::string("\"") + key + "\" is not a 32-bit integer");
    out = int32_t(it->get<int64_t>());
}

void ReadString(const Json& json, const char* key, std::string& out) {
    auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a string");
    out = it->get<std::string>();
}

} // namespace

void to_json(Json& json, const UserData& data) {
    json = Json::object();
    json["level"] = data.level;
    json["vibration"] = data.vibration;
    json["sound"] = data.sound;
    json["checkAirplaneMode"] = data.checkAirplaneMode;
    json["levelList"] = data.levelList;
    json["nextLevelUiTest"] = int32_t(data.nextLevelUiTest);
    json["interstitialDurationTest"] = data.interstitialDurationTest;
}

void from_json(const Json& json, UserData& data) {
    // Each member is written as soon as it is read, so a throw leaves the earlier ones filled in
    // and the later ones untouched.
    ReadInt32(json, "level", data.level);
    ReadBool(json, "vibration", data.vibration);
    ReadBool(json, "sound", data.sound);
    ReadBool(json, "checkAirplaneMode", data.checkAirplaneMode);
    ReadString(json, "levelList", data.levelList);
    // Starting from the current value keeps it when the key is absent.
    int32_t nextLevelUiTest = int32_t(data.nextLevelUiTest);
    ReadInt32(json, "nextLevelUiTest", nextLevelUiTest);
    data.nextLevelUiTest = AbTest::NextLevelUiTest(nextLevelUiTest);
    ReadBool(json, "interstitialDurationTest", data.interstitialDurationTest);
}

UserData UserData::Load() {
    SaveDataUtil::SweepTemporaries(_path);
    UserData data = SaveDataUtil::Load<UserData>(_path).value_or(UserData{});
    if (data.level <= 0) data.level = 1;
    return data;
}

void UserData::Save() const { SaveDataUtil::Save(_path, *this); }

bool UserData::TrySave(std::string_view caller) const {
    try {
        Save();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("[" + std::string(caller) + "] the save file was not written: " + e.what());
        return false;
    }
}

void UserData::ClearLevel() {
    // At the largest int32_t the increment would overflow, which is undefined behaviour, so the
    // level stays there and is still saved.
    if (level < std::numeric_limits<int32_t>::max()) ++level;
    Save();
}

void UserData::FailLevel() const { Save(); }

void UserData::Delete() { SaveDataUtil::Delete(_path); }
