#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Tovik {

/// The kit's settings file, the text resource "Tovik/Settings" (assets/Tovik/Settings.json, or
/// the same path under an `--assets` root, which is searched first). It holds the advertising
/// and attribution keys and how the local SDK stand-ins behave. Read anew on every call, so a
/// test or a run can swap the file. A malformed file gives one error naming the file and the
/// problem and reads as empty; a missing file reads as empty silently (everything off).
class KitSettings {
public:
    /// Resource path of the settings file.
    static constexpr const char* kResourcePath = "Tovik/Settings";

    /// The whole file as a JSON object (empty when missing or malformed).
    static nlohmann::json Load();
    /// The member `name` of the file, an object (empty when absent or not an object).
    static nlohmann::json Section(std::string_view name);

    // Typed reads of one member of a section: the default when absent; an error naming the
    // file and the member, and the default, when it has the wrong type.
    static std::string GetString(const nlohmann::json& section, std::string_view sectionName, std::string_view key,
                                 std::string_view defaultValue = "");
    static double GetNumber(const nlohmann::json& section, std::string_view sectionName, std::string_view key,
                            double defaultValue);
    static bool GetBool(const nlohmann::json& section, std::string_view sectionName, std::string_view key, bool defaultValue);

    /// The application version, "app.version" of the file ("1.0.0" when absent).
    static std::string AppVersion();
};

} // namespace Tovik
