/*
 * Turns the player's level number into a running level object. Initialize has to come first,
 * because it fills the path table that StartLevel, PathOf and GetLevelPrefab index into.
 * StartLevel then removes the old level, takes one from the open scene or instantiates a template
 * under this object, and publishes the result in Data::level. The level number itself lives in the
 * player record, which GetLevelPrefab moves forward over gaps in the table.
 */
#include "game/flow/LevelManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeindex>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"

REFLECT_COMPONENT(LevelManager) {
    type.Field("levelTableName", &LevelManager::levelTableName).Field("levelTablePaths", &LevelManager::levelTablePaths);
}

namespace {

bool IsLevelType(const engine::ComponentType* type) {
    // Follows the base types upwards, so a component derived from Level counts as a Level too.
    for (; type; type = type->base())
        if (type->type == std::type_index(typeid(Level))) return true;
    return false;
}

bool RootCarriesLevel(const engine::Template::Node& root) {
    for (const auto& component : root.components)
        if (IsLevelType(component.type)) return true;
    // A root that is an instance of another template can get its Level from there, so the search
    // continues into that template's root.
    return root.instanceOf && RootCarriesLevel(root.instanceOf->root);
}

Level* FindLevelInScene(engine::Scene& scene) {
    for (engine::Transform* root : scene.roots())
        if (Level* level = root->gameObject().GetComponentInChildren<Level>()) return level;
    return nullptr;
}

} // namespace

// A template that loads but has no Level on its root gives null, so callers treat it just like a
// missing file.
std::shared_ptr<const engine::Template> LevelManager::LoadLevelTemplate(const std::string& path) {
    auto prefab = engine::Resources::Load<engine::Template>(path);
    return prefab && RootCarriesLevel(prefab->root) ? prefab : nullptr;
}

void LevelManager::Initialize(std::vector<std::string> levelPaths) {
    levelTableName = Data::user->levelList;
    levelTablePaths = std::move(levelPaths);
    // This hides whatever is under the object at the time, so calling Initialize again during play
    // would also hide the level StartLevel put here.
    for (engine::Transform* child : transform().children()) child->gameObject().SetActive(false);

    const bool editorRun = Data::game->editorRun;
    if (editorRun) engine::Log::Info("[LevelManager.Initialize] ");
    bool anyLevel = false;
    for (size_t i = 0; i < levelTablePaths.size(); ++i) {
        const std::string& path = levelTablePaths[i];
        // Loaded outside editor runs too, since anyLevel needs the answer; only the log lines for
        // single entries depend on editorRun.
        bool exists = LoadLevelTemplate(path) != nullptr;
        anyLevel = anyLevel || exists;
        if (!editorRun) continue;
        engine::Log::Info(std::to_string(i) + ":Levels" + path);
        if (!exists) engine::Log::Error("[LevelManager.Initialize] " + path + " にファイルが存在しません");
    }
    if (!anyLevel)
        engine::Log::Error("[LevelManager.Initialize] level table \"" + levelTableName +
                           "\" names no existing level template under \"Levels/\"; no level can start");
}

std::shared_ptr<const engine::Template> LevelManager::GetLevelPrefab(int levelIndex) {
    const int count = int(levelTablePaths.size());
    const int firstIndex = levelIndex;
    // Every entry tried once without a template means the table can never yield a level; the
    // search stops there instead of running for ever.
    for (int tried = 0; tried < count; ++tried) {
        // The remainder of a negative number is negative in C++, hence the second modulo. With 3
        // entries, level 5 gives index 1 and level 0 gives (-1 + 3) % 3 = 2, the last entry.
        const std::string& path = levelTablePaths[size_t(((levelIndex - 1) % count + count) % count)];
        if (auto prefab = LoadLevelTemplate(path)) return prefab;
        // Incrementing the largest int would overflow, so the search gives up here.
        if (levelIndex == std::numeric_limits<int>::max()) break;
        ++levelIndex;
        // Keeps the player record in step with the template about to be tried; it changes in
        // memory only and is not saved here.
        Data::user->level = levelIndex;
    }
    // Reached with an empty table as well; puts the starting number back so a failed search does
    // not leave the player's level moved on.
    Data::user->level = firstIndex;
    engine::Log::Error("[LevelManager.GetLevelPrefab] level table \"" + levelTableName +
                       "\" names no existing level template under \"Levels/\"");
    return nullptr;
}

std::string LevelManager::DescribeLoadProblem(const std::string& path) {
    std::optional<std::filesystem::path> file = engine::Resources::Locate(path, {".json"});
    if (!file) return "there is no level template " + path + ".json";
    // Parsed afresh: a failed load is reported only once, and the author wants it again.
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string problem;
    // Has to exist before Parse runs, because the errors are gathered from the messages logged
    // during parsing.
    engine::LogCapture log;
    auto parsed = engine::Template::Parse(text.str(), path, file->string());
    for (const auto& m : log.messages())
        if (m.level == engine::Log::Level::Error) problem += (problem.empty() ? "" : "\n") + m.text;
    if (problem.empty() && !(parsed && RootCarriesLevel(parsed->root))) problem = path + ": its root has no Level component";
    return problem;
}

std::string LevelManager::PathOf(int levelNumber) const {
    const int count = int(levelTablePaths.size());
    // The empty table is handled first, as a modulo by zero is undefined.
    return count == 0 ? std::string() : levelTablePaths[size_t(((levelNumber - 1) % count + count) % count)];
}

void LevelManager::StartLevel() {
    if (Data::level) engine::Object::Destroy(&Data::level->gameObject());
    Level* level = nullptr;

    // Only the first start of an editor run may adopt a level already in the scene. The flag drops
    // even if none is found, so later starts go through the table.
    if (Data::game->editorRun && firstLoad) {
        firstLoad = false;
        level = FindLevelInScene(scene());
    }
    loadProblem.clear();
    if (!level && Data::game->editorRun) {
        // An author wants to see what is wrong with the level, not the next one in its place.
        const std::string path = PathOf(Data::user->level);
        // If the fresh parse finds nothing wrong, loadProblem stays empty and the start carries on
        // to GetLevelPrefab.
        if (!LoadLevelTemplate(path)) loadProblem = DescribeLoadProblem(path);
        if (!loadProblem.empty()) {
            engine::Log::Error("[LevelManager.StartLevel] " + loadProblem);
            Data::level = nullptr;
            return;
        }
    }
    if (!level) {
        if (auto prefab = GetLevelPrefab(Data::user->level)) {
            if (engine::GameObject* object = engine::Instantiate(*prefab, &transform(), &scene())) {
                object->SetActive(true);
                level = object->GetComponent<Level>();
            }
        }
    }
    // Still null when no template was found or instantiated, which also clears the pointer to the
    // level destroyed above.
    Data::level = level;
    if (level) gameObject().name = "LevelManager: " + level->gameObject().name;
}

void LevelManager::DebugSetLevel(UserData& user, int add) {
    // Held inside 1..the largest level rather than overflowing at either end.
    int64_t sum = int64_t(user.level) + add;
    // Level 3 with add -5 sums to -2 and becomes 1.
    user.level = sum < 2 ? 1 : int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    user.Save();
    const int count = transform().childCount();
    if (count == 0) return;
    // Level 5 with 3 children shows index 1. The early return above keeps count from being zero
    // here.
    const int shown = (user.level - 1) % count;
    for (int i = 0; i < count; ++i) transform().GetChild(i)->gameObject().SetActive(i == shown);
}
