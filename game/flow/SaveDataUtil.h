#pragma once
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/JsonSalvage.h"

/// Small text and JSON files under the platform's persistent-data directory. Every path is relative
/// to dataPath() and "/"-separated; a path that is absolute or climbs out with ".." is refused with
/// an error log, so no outside text can choose which file is read, written or deleted.
class SaveDataUtil {
public:
    SaveDataUtil() = delete;

    /// The platform's persistent-data directory.
    static std::filesystem::path dataPath();
    /// Whether a file exists at `path`.
    static bool Exists(std::string_view path);
    /// Replaces the file at `path` with `text` and a line feed, creating the folders on the way.
    /// The text goes to a temporary file beside it that is then renamed over the old one, so a
    /// crash mid-write leaves the old file or the new one, never a cut-off mix.
    /// Throws std::runtime_error, naming the file, when it cannot be written.
    static void Save(std::string_view path, std::string_view text);
    /// The largest file Load reads.
    static constexpr uintmax_t kMaxBytes = 4 << 20;
    /// The whole text of the file at `path`; nullopt, with an error log, when there is none, or
    /// when it is larger than kMaxBytes (it is then moved aside under a damaged copy's name).
    static std::optional<std::string> Load(std::string_view path);
    /// Saves the compact JSON form of a record (nlohmann to_json on ordered_json, so the members
    /// keep the order the record writes them in).
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static void Save(std::string_view path, const T& data);
    /// A new record read from the JSON file at `path`: nullopt without a log when there is no file
    /// or (with an error log naming the file and the problem) when it does not hold a JSON object.
    /// A damaged object keeps what it can: the members read whole before a fault in the text, and
    /// of those every member its from_json takes (from_json is given one member at a time, so it
    /// must read only the members present); one error names the file, the faults and what was
    /// kept. A damaged file is first kept beside itself as a dated copy (see KeepDamaged), since
    /// the caller's next save replaces it.
    template <class T>
    static std::optional<T> Load(std::string_view path);
    /// Removes the file at `path` if there is one.
    static void Delete(std::string_view path);

    /// Whether `path` is relative and stays inside the data directory; logs an error when not.
    static bool IsSafePath(std::string_view path);
    /// Removes what interrupted saves left in the folder of `path` (temporary files of atomic writes).
    static void SweepTemporaries(std::string_view path);

private:
    static std::filesystem::path FullPath(std::string_view path);
    static void LogReadError(std::string_view path, const std::string& problem);
    /// Logs why the file at `path` cannot be read and keeps `text`, its content, as a damaged copy.
    static void KeepDamaged(std::string_view path, std::string_view text, const std::string& problem);
    /// "<problems>; kept <members> from it" (or "; nothing of it could be kept").
    static std::string DescribeSalvage(const std::vector<std::string>& problems, const std::vector<std::string>& kept);
};

// ---------------------------------------------------------------------------------------------

template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view>)
void SaveDataUtil::Save(std::string_view path, const T& data) {
    nlohmann::ordered_json json = data;
    // A stray invalid byte in a string must not cost the whole save.
    Save(path, json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

template <class T>
std::optional<T> SaveDataUtil::Load(std::string_view path) {
    if (!Exists(path)) return std::nullopt;
    std::optional<std::string> text = Load(path);
    if (!text) return std::nullopt;
    engine::SalvagedObject<nlohmann::ordered_json> read = engine::SalvageJsonObject<nlohmann::ordered_json>(*text);
    if (!read.wasObject) {
        KeepDamaged(path, *text, read.fault);
        return std::nullopt;
    }
    std::vector<std::string> problems;
    if (!read.fault.empty()) problems.push_back(read.fault);
    T record{};
    // Member by member, so that a bad member costs only itself and not the player's progress.
    std::vector<std::string> kept;
    for (auto it = read.members.begin(); it != read.members.end(); ++it) {
        T trial = record;
        try {
            nlohmann::ordered_json one = nlohmann::ordered_json::object();
            one[it.key()] = it.value();
            one.get_to(trial);
            record = std::move(trial);
            kept.push_back(it.key());
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
    }
    if (!problems.empty()) KeepDamaged(path, *text, DescribeSalvage(problems, kept));
    return record;
}
