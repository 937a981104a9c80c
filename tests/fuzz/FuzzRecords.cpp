// Harnesses of what the game reads back from the player's device: the save file, the
// preference store with the kit's record, the kit's settings and the analytics store.
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzTargets.h"
#include "engine/platform/Device.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "game/flow/UserData.h"
#include "kit/KitSettings.h"
#include "kit/SystemService.h"
#include "kit/sdk/EventStore.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& file, const uint8_t* data, size_t size) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Readers keep damaged inputs as dated copies; a fuzzer would fill the disk with them.
void DropDamagedCopies(const fs::path& dir) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename().string().find(".damaged-") != std::string::npos) fs::remove(it->path(), ec);
}

} // namespace

FUZZ_TARGET(save_file) {
    const fs::path file = engine::Device::persistentDataPath() / "GitIgnore/SaveData/user_data.txt";
    WriteBytes(file, data, size);
    UserData user = UserData::Load();
    if (user.level < 1) __builtin_trap();  // a level of 0 or less must read as 1
    // What was read, damaged file or not, survives the next save.
    user.Save();
    UserData again = UserData::Load();
    if (again.level != user.level || again.sound != user.sound || again.vibration != user.vibration ||
        again.nextLevelUiTest != user.nextLevelUiTest)
        __builtin_trap();
    DropDamagedCopies(file.parent_path());
    return 0;
}

FUZZ_TARGET(prefs) {
    const fs::path file = engine::PlayerPrefs::filePath();
    WriteBytes(file, data, size);
    engine::PlayerPrefs::Reload();
    engine::PlayerPrefs::GetString(Tovik::HyperCasual::SystemService::playerPrefsSaveDataKey);
    engine::PlayerPrefs::GetInt("a");
    engine::PlayerPrefs::GetFloat("b");
    DropDamagedCopies(file.parent_path());
    return 0;
}

FUZZ_TARGET(kit_record) {
    // As the kit's start reads it: any failure is caught there and a new record used.
    try {
        auto record = Tovik::HyperCasual::SystemService::SaveData::FromJson(FuzzText(data, size));
        record.Verify(250);
        if (!(record.renderDpi > 0 && record.renderDpi <= 4000) || (record.msaa != 1 && record.msaa != 2 && record.msaa != 4))
            __builtin_trap();  // Verify lets nothing through that the renderer cannot take
    } catch (const std::exception&) {
    }
    return 0;
}

FUZZ_TARGET(kit_settings) {
    const fs::path root = engine::Device::persistentDataPath() / "assets";
    WriteBytes(root / "Tovik" / "Settings.json", data, size);
    engine::Resources::SetRoots({root});
    nlohmann::json analytics = Tovik::KitSettings::Section("analytics");
    Tovik::KitSettings::GetNumber(analytics, "analytics", "checkDelay", 0.2);
    Tovik::KitSettings::GetString(analytics, "analytics", "checkStatus", "Available");
    Tovik::KitSettings::AppVersion();
    return 0;
}

FUZZ_TARGET(analytics_store) {
    // Whatever is left in the file (a torn write, another program's file), opening and writing
    // must fail cleanly or work.
    const fs::path file = engine::Device::persistentDataPath() / "fuzz.db";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix);
    WriteBytes(file, data, size);
    Tovik::Sdk::EventStore store;
    store.OpenAt(file, engine::Device::pathsGeneration());
    store.RecordEvent("analytics", "fuzz", {{"n", int64_t(1)}, {"s", std::string("x")}}, 0);
    store.RecordUserProperty("analytics", "p", "v", 0);
    store.Close();
    return 0;
}
