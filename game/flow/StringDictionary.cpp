/*
 * Splits a line into pieces, keeps those of the form key:value in a map, and reads them back as
 * text, integer or float. The constructor does all the splitting; the getters only look up and
 * convert, trimming white space for numbers but not for GetString.
 */
#include "game/flow/StringDictionary.h"

#include "engine/core/FloatText.h"

namespace {

std::string_view TrimSpace(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

StringDictionary::StringDictionary(std::string_view str, int skip, char separator) {
    int index = 0;
    // The test is <= so that an empty piece after a final separator still counts towards index;
    // the last piece sets start to size + 1, which ends the loop.
    for (size_t start = 0; start <= str.size(); ++index) {
        size_t end = str.find(separator, start);
        if (end == std::string_view::npos) end = str.size();
        std::string_view piece = str.substr(start, end - start);
        start = end + 1;
        if (index < skip) continue;
        size_t colon = piece.find(':');
        if (colon == std::string_view::npos || piece.find(':', colon + 1) != std::string_view::npos) continue;
        // With skip 1, "7 a:1 a:2 b:3:4" stores only a = "1".
        values.try_emplace(std::string(piece.substr(0, colon)), piece.substr(colon + 1));
    }
}

std::optional<std::string> StringDictionary::GetString(const std::string& key, std::optional<std::string> defaultValue) const {
    auto it = values.find(key);
    return it == values.end() ? std::move(defaultValue) : std::optional<std::string>(it->second);
}

int StringDictionary::GetInt(const std::string& key, int defaultValue) const {
    auto it = values.find(key);
    int value = defaultValue;
    if (it != values.end()) engine::ParseInt(TrimSpace(it->second), value);
    return value;
}

float StringDictionary::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values.find(key);
    float value = defaultValue;
    if (it != values.end()) engine::ParseFloat(TrimSpace(it->second), value);
    return value;
}
