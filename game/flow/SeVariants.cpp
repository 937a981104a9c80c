/*
 * Turns a sound name into one of its numbered clip names, using a table of counts loaded from a
 * JSON resource. Load fills the table, Count answers 1 for names outside it, and both All and Pick
 * build on Count. Pick also advances a private random state, so it is the one lookup that is not
 * const.
 */
#include "game/flow/SeVariants.h"

#include "engine/core/Log.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/resources/Resources.h"

namespace {
constexpr const char* kTablePath = "Sounds/Variants";
// A variant count beyond this is a broken table, not a sound set.
constexpr int kMaxVariants = 64;
} // namespace

SeVariants SeVariants::Load() {
    SeVariants variants;
    std::optional<std::string> text = engine::Resources::LoadText(kTablePath);
    if (!text) return variants;
    const std::string file = std::string(kTablePath) + ".json";
    std::optional<engine::Json> json = engine::ParseJsonFile(*text, file);
    if (!json) return variants;
    if (!json->is_object()) {
        engine::Log::Error(file + ": expected an object of kind names and variant counts");
        return variants;
    }
    // A bad entry is logged and skipped while the rest still load; its kind then counts as 1, like
    // an unlisted name.
    for (auto& [kind, count] : json->items()) {
        if (!count.is_number_integer() || count.get<int64_t>() < 1 || count.get<int64_t>() > kMaxVariants) {
            engine::Log::Error(file + ": /" + kind + ": expected a variant count from 1 to " + std::to_string(kMaxVariants));
            continue;
        }
        variants._counts[kind] = int(count.get<int64_t>());
    }
    return variants;
}

int SeVariants::Count(const std::string& name) const {
    auto found = _counts.find(name);
    return found == _counts.end() ? 1 : found->second;
}

std::vector<std::string> SeVariants::All(const std::string& name) const {
    std::vector<std::string> clips{name};
    for (int i = 2; i <= Count(name); ++i) clips.push_back(name + std::to_string(i));
    return clips;
}

std::string SeVariants::Pick(const std::string& name) {
    int count = Count(name);
    if (count <= 1) return name;
    // xorshift32: cheap, and independent of the engine's generator.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    int index = int(_state % uint32_t(count));
    // With a count of 3, index 0 gives "Hit" and index 2 gives "Hit3"; "Hit1" is never produced.
    return index == 0 ? name : name + std::to_string(index + 1);
}
