#include "engine/platform/PlayerPrefs.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Device.h"
#include "engine/platform/JsonSalvage.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Far above what the game and the kit store (a few kB).
constexpr uintmax_t kMaxFileBytes = 4 << 20;

struct Store {
    Json values = Json::object();
    std::filesystem::path path;
    int generation = -1;  ///< Device::pathsGeneration() when read; -1: not read
    bool dirty = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

void ReadFile(Store& store) {
    store.values = Json::object();
    store.dirty = false;
    SweepStaleTemporaries(store.path.parent_path());
    std::error_code ec;
    if (!std::filesystem::exists(store.path, ec)) return;
    if (const uintmax_t bytes = std::filesystem::file_size(store.path, ec); !ec && bytes > kMaxFileBytes) {
        // Not a file of ours: reading it would cost the memory, replacing it would lose it.
        std::string error;
        std::filesystem::path aside = MoveDamagedAside(store.path, &error);
        Log::Error("[PlayerPrefs] The preference file \"" + store.path.string() + "\" is " + std::to_string(bytes) +
                   " bytes, more than a preference file may be; starting with no preferences" +
                   (aside.empty() ? " (it could not be moved aside: " + error + ")." : "; it is moved aside as " + aside.string() + "."));
        return;
    }
    std::ifstream in(store.path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        Log::Error("[PlayerPrefs] Cannot read the preference file \"" + store.path.string() + "\"; starting with no preferences.");
        return;
    }
    SalvagedObject<Json> read = SalvageJsonObject<Json>(text.str());
    if (!read.fault.empty()) {
        // The next Save replaces the file: keep what a person could still repair.
        std::string error;
        std::filesystem::path copy = KeepDamagedCopy(store.path, text.str(), &error);
        std::string kept = read.members.empty() ? "starting with no preferences"
                                                : "keeping the " + std::to_string(read.members.size()) + " entries read before the fault";
        Log::Error("[PlayerPrefs] The preference file \"" + store.path.string() + "\" is damaged (" + read.fault + "); " + kept +
                   (copy.empty() ? " (no copy of it could be kept: " + error + ")." : "; the damaged file is kept as " + copy.string() + "."));
    }
    const Json& parsed = read.members;
    int ignored = 0;
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        const Json& v = it.value();
        bool isInt = v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                     v.get<int64_t>() <= std::numeric_limits<int>::max();
        if (v.is_string() || isInt || v.is_number_float()) store.values[it.key()] = v;
        else ++ignored;
    }
    // What was kept of a damaged file is written back whole at the next Save.
    store.dirty = !read.fault.empty();
    if (ignored > 0)
        Log::Warning("[PlayerPrefs] Ignored " + std::to_string(ignored) + " entries of an unsupported type in \"" +
                     store.path.string() + "\".");
}

// Reads the file on first use and again whenever the data directory was redirected.
Store& Loaded() {
    Store& store = TheStore();
    if (store.generation != Device::pathsGeneration()) {
        store.generation = Device::pathsGeneration();
        store.path = PlayerPrefs::filePath();
        ReadFile(store);
    }
    return store;
}

const Json* Find(std::string_view key) {
    Store& store = Loaded();
    auto it = store.values.find(key);
    return it == store.values.end() ? nullptr : &*it;
}

void Set(std::string_view key, Json value) {
    Store& store = Loaded();
    store.values[std::string(key)] = std::move(value);
    store.dirty = true;
}

} // namespace

std::filesystem::path PlayerPrefs::filePath() { return Device::configPath() / "prefs.json"; }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const Json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const Json* v = Find(key);
    return v && v->is_number_integer() ? v->get<int>() : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const Json* v = Find(key);
    // A stored number beyond the float range would read as infinity.
    if (!v || !v->is_number_float()) return defaultValue;
    double value = v->get<double>();
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max() ? float(value) : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, value); }

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // The JSON writer prints doubles; going through the float's shortest text makes 0.1f appear
    // as 0.1 in the file and still read back as exactly 0.1f. Non-finite values have no JSON form.
    double stored = 0;
    if (!ParseDouble(FormatFloat(value), stored) || !std::isfinite(stored)) {
        Log::Error("[PlayerPrefs.SetFloat] \"" + std::string(key) + "\": " + FormatFloat(value) + " cannot be stored; storing 0.");
        stored = 0;
    }
    Set(key, Json(stored));
}

bool PlayerPrefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = Loaded();
    auto it = store.values.find(key);
    if (it == store.values.end()) return;
    store.values.erase(it);
    store.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    Store& store = Loaded();
    if (store.values.empty()) return;
    store.values = Json::object();
    store.dirty = true;
}

bool PlayerPrefs::Save() {
    // A store never touched under the current directory has nothing to write.
    Store& store = TheStore();
    if (store.generation != Device::pathsGeneration() || !store.dirty) return true;
    std::error_code ec;
    std::filesystem::create_directories(store.path.parent_path(), ec);
    std::string error;
    if (!WriteFileAtomically(store.path, store.values.dump(2) + "\n", &error)) {
        Log::Error("[PlayerPrefs.Save] " + error);
        return false;
    }
    store.dirty = false;
    return true;
}

void PlayerPrefs::Reload() { TheStore().generation = -1; }

} // namespace engine
