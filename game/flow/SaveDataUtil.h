#pragma once
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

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
    /// The whole text of the file at `path`; nullopt, with an error log, when there is none.
    static std::optional<std::string> Load(std::string_view path);
    /// Saves the compact JSON form of a record (nlohmann to_json on ordered_json, so the members
    /// keep the order the record writes them in).
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static void Save(std::string_view path, const T& data);
    /// A new record read from the JSON file at `path`: nullopt without a log when there is no file,
    /// nullopt with an error log naming the file and the problem when it does not parse. An
    /// unreadable file is first kept beside itself as a damaged copy (see KeepDamaged), since the
    /// caller's next save replaces it.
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
    static void LogReadError(std::string_view path, const char* problem);
    /// Logs why the file at `path` cannot be read and keeps `text`, its content, as a damaged copy.
    static void KeepDamaged(std::string_view path, std::string_view text, const char* problem);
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
    try {
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(*text);
        if (!json.is_object()) {
            KeepDamaged(path, *text, "the file does not hold a JSON object");
            return std::nullopt;
        }
        T record{};
        json.get_to(record);
        return record;
    } catch (const std::exception& e) {
        KeepDamaged(path, *text, e.what());
        return std::nullopt;
    }
}
