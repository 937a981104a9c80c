#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

/// "key:value" pieces of a text, split at a separator: a small parser for settings-like lines.
class StringDictionary {
public:
    /// Keys and values exactly as written (nothing trimmed).
    std::unordered_map<std::string, std::string> values;

    /// Splits `str` at every `separator` (empty pieces kept), skips the first `skip` pieces, and
    /// stores each remaining piece with exactly one ':' as key and value. The first occurrence of
    /// a key wins; pieces with no colon or more than one are ignored.
    explicit StringDictionary(std::string_view str, int skip = 0, char separator = ' ');

    /// The value of `key`, or `defaultValue` when it is absent.
    std::optional<std::string> GetString(const std::string& key, std::optional<std::string> defaultValue = std::nullopt) const;
    /// The value of `key` as a 32-bit integer; `defaultValue` when absent or not a number.
    /// White space around the number is allowed, so "k:5\r" from a CRLF text still reads 5.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// The value of `key` as a float with '.' as the decimal point whatever the locale;
    /// `defaultValue` when absent or not a number. White space around the number is allowed.
    float GetFloat(const std::string& key, float defaultValue = 0) const;
};
