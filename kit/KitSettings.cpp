/*
 * Reads the settings resource as JSON and hands out typed values with defaults. Section calls Load
 * and picks one object, and the getters then read single keys from it. Problems are logged and
 * replaced by an empty object or the default, so callers need no error handling of their own for
 * bad content.
 */
#include "kit/KitSettings.h"

#include "engine/core/Log.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/resources/Resources.h"

namespace Tovik {

namespace {
// Used for messages only. When the file cannot be located, the resource path stands in for its
// name.
std::string FileName() {
    auto file = engine::Resources::Locate(KitSettings::kResourcePath, {".json", ".txt", ""});
    return file ? file->string() : std::string(KitSettings::kResourcePath);
}

void WrongType(std::string_view sectionName, std::string_view key, const char* expected) {
    engine::Log::Error("[KitSettings] " + FileName() + ": \"" + std::string(sectionName) + "." + std::string(key) +
                       "\" must be " + expected + "; using the default");
}
} // namespace

nlohmann::json KitSettings::Load() {
    std::optional<std::string> text = engine::Resources::LoadText(kResourcePath);
    // A missing file is not an error: the empty object makes every getter return its default.
    if (!text) return nlohmann::json::object();
    // The parser copes with any depth, but a section is handed out as a copy, and copies recurse.
    if (engine::JsonNestingDepth(*text) > engine::kMaxJsonDepth) {
        engine::Log::Error("[KitSettings] " + FileName() + ": not valid JSON: values are nested more than " +
                           std::to_string(engine::kMaxJsonDepth) + " levels deep");
        return nlohmann::json::object();
    }
    try {
        nlohmann::json json = nlohmann::json::parse(*text);
        if (json.is_object()) return json;
        engine::Log::Error("[KitSettings] " + FileName() + ": the file must hold one JSON object");
    } catch (const nlohmann::json::exception& e) {  // syntax errors and numbers out of range alike
        engine::Log::Error("[KitSettings] " + FileName() + ": not valid JSON: " + e.what());
    }
    return nlohmann::json::object();
}

// Goes through Load on each call, so a caller that needs several keys does better to fetch the
// section once and pass it to the getters.
nlohmann::json KitSettings::Section(std::string_view name) {
    nlohmann::json all = Load();
    auto it = all.find(std::string(name));
    if (it == all.end()) return nlohmann::json::object();
    if (!it->is_object()) {
        engine::Log::Error("[KitSettings] " + FileName() + ": \"" + std::string(name) + "\" must be an object");
        return nlohmann::json::object();
    }
    // Returned by value because `all`, which owns the section, ends with this call.
    return *it;
}

// An absent key and an explicit null both give the default silently, while another type is logged
// first. `sectionName` serves only the message and has to match the section passed in.
std::string KitSettings::GetString(const nlohmann::json& section, std::string_view sectionName, std::string_view key,
                                   std::string_view defaultValue) {
    auto it = section.find(std::string(key));
    if (it == section.end() || it->is_null()) return std::string(defaultValue);
    if (!it->is_string()) {
        WrongType(sectionName, key, "a string");
        return std::string(defaultValue);
    }
    return it->get<std::string>();
}

double KitSettings::GetNumber(const nlohmann::json& section, std::string_view sectionName, std::string_view key,
                              double defaultValue) {
    auto it = section.find(std::string(key));
    if (it == section.end() || it->is_null()) return defaultValue;
    // Integers and fractions both pass, so 3 reads as 3.0, but the string "3" is reported and
    // gives the default.
    if (!it->is_number()) {
        WrongType(sectionName, key, "a number");
        return defaultValue;
    }
    return it->get<double>();
}

bool KitSettings::GetBool(const nlohmann::json& section, std::string_view sectionName, std::string_view key, bool defaultValue) {
    auto it = section.find(std::string(key));
    if (it == section.end() || it->is_null()) return defaultValue;
    // 0 and 1 are numbers in JSON and are not accepted as switches.
    if (!it->is_boolean()) {
        WrongType(sectionName, key, "true or false");
        return defaultValue;
    }
    return it->get<bool>();
}

// The default applies whether the file, the "app" section or the key is missing.
std::string KitSettings::AppVersion() { return GetString(Section("app"), "app", "version", "1.0.0"); }

} // namespace Tovik
