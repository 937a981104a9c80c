/*
 * Looks up texts by key in a JSON table and decides which language to read them in. Both are
 * settled lazily in one shared State: Get loads the table when there is none, and Current picks
 * the language when none is set. SetLanguage and Reset raise the version, which callers can
 * compare with a remembered value to see that their texts are stale.
 */
#include "util/Localization.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/resources/Resources.h"

namespace {

constexpr const char* kTablePath = "Ui/Localization";
constexpr const char* kFallback = "zh";

// An empty optional means "not settled yet", which differs from a table that was loaded and holds
// nothing.
struct State {
    std::optional<std::string> language;
    std::optional<std::unordered_map<std::string, std::unordered_map<std::string, std::string>>> table;
    std::set<std::string> reported;  // keys and languages already logged as missing
    int version = 0;
};

State& Shared() {
    static State state;
    return state;
}

// Compares exactly, so a full tag such as "ja_JP" has to pass through LanguageOf first.
bool Known(std::string_view code) {
    const auto& all = Localization::Languages();
    return std::find(all.begin(), all.end(), code) != all.end();
}

// "ja_JP.UTF-8", "zh-Hans", "en" → "ja", "zh", "en".
std::string LanguageOf(std::string_view tag) {
    std::string code;
    for (char c : tag) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        // std::tolower is undefined for negative values, hence the cast to unsigned char.
        code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

void LoadTable(State& state) {
    // Created before anything can fail: after a failed load the table exists but is empty, so Get
    // does not read the file again until Reset.
    state.table.emplace();
    std::optional<std::string> text = engine::Resources::LoadText(kTablePath);
    const std::string file = std::string(kTablePath) + ".json";
    if (!text) {
        engine::Log::Error(file + ": missing; texts show their keys");
        return;
    }
    std::optional<engine::Json> json = engine::ParseJsonFile(*text, file);
    if (!json) return;
    if (!json->is_object()) {
        engine::Log::Error(file + ": expected an object of keys, each an object of language codes and texts");
        return;
    }
    for (auto& [key, texts] : json->items()) {
        if (!texts.is_object()) {
            engine::Log::Error(file + ": /" + key + ": expected an object of language codes and texts");
            // Only the faulty key is lost; the others still load. In the same way a value that is
            // not a string costs just that one language.
            continue;
        }
        for (auto& [language, value] : texts.items()) {
            if (!value.is_string()) {
                engine::Log::Error(file + ": /" + key + "/" + language + ": expected a text");
                continue;
            }
            (*state.table)[key][language] = value.get<std::string>();
        }
    }
}

} // namespace

const std::vector<std::string>& Localization::Languages() {
    static const std::vector<std::string> languages{"zh", "en", "ja"};
    return languages;
}

// Unknown entries fall through to the next source. Option "fr", setting "de" and device list
// "fr_FR", "en-GB", "ja" give "en", the first device tag with a known language.
std::string Localization::Choose(std::string_view option, std::string_view setting, const std::vector<std::string>& device) {
    if (Known(LanguageOf(option))) return LanguageOf(option);
    if (Known(LanguageOf(setting))) return LanguageOf(setting);
    for (const std::string& tag : device)
        if (Known(LanguageOf(tag))) return LanguageOf(tag);
    return kFallback;
}

// The reference points into the shared state: SetLanguage changes the string behind it and Reset
// destroys it, so copy the value to keep it. The first choice made here does not raise the
// version.
const std::string& Localization::Current() {
    State& state = Shared();
    if (!state.language) {
        std::string option;
        if (const engine::Application* app = engine::Application::current()) option = app->options().language;
        if (!option.empty() && !Known(LanguageOf(option)))
            engine::Log::Error("--language " + option + ": not one of zh, en, ja; choosing from the setting and the device");
        state.language = Choose(option, engine::PlayerPrefs::GetString(kPreferenceKey, ""), engine::Device::PreferredLanguages());
    }
    return *state.language;
}

void Localization::SetLanguage(std::string_view code) {
    // The code is not normalised here, so "ja_JP" or "JA" is refused although Choose would accept
    // it.
    if (!Known(code)) {
        engine::Log::Error("[Localization.SetLanguage] unknown language \"" + std::string(code) + "\"");
        return;
    }
    State& state = Shared();
    // Setting the same language again leaves the version alone and so causes no needless refresh.
    // When no language was chosen yet, the given one is stored and Choose is not consulted.
    if (state.language && *state.language == code) return;
    state.language = std::string(code);
    ++state.version;
}

std::string Localization::NextLanguage(std::string_view code) {
    const auto& all = Languages();
    auto at = std::find(all.begin(), all.end(), code);
    // An unknown code gives the first language, just as the last one does when it wraps.
    return at == all.end() || at + 1 == all.end() ? all.front() : *(at + 1);
}

// Tries the current language, then the fallback language, then returns the key. A text found only
// in the fallback is returned without a log entry.
std::string Localization::Get(std::string_view key) {
    State& state = Shared();
    if (!state.table) LoadTable(state);
    const std::string& language = Current();
    auto entry = state.table->find(std::string(key));
    if (entry != state.table->end()) {
        if (auto text = entry->second.find(language); text != entry->second.end()) return text->second;
        if (auto text = entry->second.find(kFallback); text != entry->second.end()) return text->second;
    }
    // insert reports true only for a new element, so a key asked for on every frame is logged once
    // per language.
    if (state.reported.insert(std::string(key) + "/" + language).second)
        engine::Log::Error(std::string(kTablePath) + ".json: no text for \"" + std::string(key) + "\" in " + language);
    return std::string(key);
}

std::string Localization::Format(std::string_view key, std::string_view argument) {
    std::string text = Get(key);
    // Replaces the first "{0}" only; a text without one comes back unchanged and the argument is
    // dropped.
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, argument);
    return text;
}

int Localization::version() { return Shared().version; }

void Localization::Reset() {
    State& state = Shared();
    state.language.reset();
    state.table.reset();
    state.reported.clear();
    // Raised rather than set back to 0, so a version remembered before the reset does not match by
    // accident.
    ++state.version;
}
