#pragma once
#include <string>
#include <string_view>
#include <vector>

/// The player-facing texts in the game's languages: Chinese ("zh", the texts as first written),
/// English ("en") and Japanese ("ja"), read by key from "Ui/Localization". The language is the
/// first that holds: the `--language` option, the player's setting (preference "Language"), the
/// device's preferred languages, and Chinese. Main thread only.
class Localization {
public:
    Localization() = delete;

    /// The preference key of the player's setting.
    static constexpr const char* kPreferenceKey = "Language";
    /// The languages the table holds, in the order the setting cycles through them.
    static const std::vector<std::string>& Languages();

    /// The language in use ("zh", "en", "ja"); chosen on first use.
    static const std::string& Current();
    /// The language chosen from an option, a setting and the device's languages (most preferred
    /// first, as "ja_JP.UTF-8" or "ja"); Chinese when none is one of ours.
    static std::string Choose(std::string_view option, std::string_view setting, const std::vector<std::string>& device);
    /// Switches the language; an unknown code is logged and ignored. Does not save the setting.
    static void SetLanguage(std::string_view code);
    /// The language after `code` in Languages(), wrapping round.
    static std::string NextLanguage(std::string_view code);

    /// The text of `key` in the current language; the key itself (logged once) when missing.
    static std::string Get(std::string_view key);
    /// Get(key) with "{0}" replaced by `argument`.
    static std::string Format(std::string_view key, std::string_view argument);
    /// Rises whenever the language or the table changes, so texts know to refresh.
    static int version();
    /// Forgets the table and the choice (tests, a changed resource root).
    static void Reset();
};
