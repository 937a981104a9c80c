/*
 * Polls the current level's files by modification time and asks for a reload when a time differs.
 * Update lists the files anew whenever the player's level path changes, compares them at most once
 * per interval, and lists them again after a change so that one edit is not reported twice. The
 * reload itself is only a flag, which the level or the main routine acts on later.
 */
#include "game/flow/LevelWatcher.h"

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "game/flow/Data.h"
#include "game/flow/GameData.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MainManager.h"
#include "game/flow/UserData.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(LevelWatcher) { type.Field("interval", &LevelWatcher::interval); }

namespace {

// Follows both nested instances and children; the set keeps a template that is used several times
// to one entry.
void CollectTemplateFiles(const engine::Template::Node& node, std::set<std::filesystem::path>& files) {
    if (node.instanceOf) {
        if (!node.instanceOf->file.empty()) files.insert(node.instanceOf->file);
        CollectTemplateFiles(node.instanceOf->root, files);
    }
    for (const auto& child : node.children) CollectTemplateFiles(child, files);
}

// A missing file gets the minimum time, so deleting it and bringing it back each count as a
// change.
std::filesystem::file_time_type TimeOf(const std::filesystem::path& file) {
    std::error_code error;
    auto time = std::filesystem::last_write_time(file, error);
    return error ? std::filesystem::file_time_type::min() : time;
}

} // namespace

std::vector<std::filesystem::path> LevelWatcher::FilesOf(const std::string& levelPath) {
    std::set<std::filesystem::path> files;
    if (auto file = engine::Resources::Locate(levelPath, {".json"})) files.insert(*file);
    if (auto file = engine::Resources::Locate(levelPath, {".solution"})) files.insert(*file);
    // When the template does not load, the level's own files above are still listed, so correcting
    // them is noticed.
    if (auto level = engine::Resources::Load<engine::Template>(levelPath)) CollectTemplateFiles(level->root, files);
    return {files.begin(), files.end()};
}

void LevelWatcher::Watch(const std::string& levelPath) {
    _levelPath = levelPath;
    _files.clear();
    for (const auto& file : FilesOf(levelPath)) _files.push_back({file, TimeOf(file)});
}

bool LevelWatcher::Changed() const {
    for (const Watched& w : _files)
        if (TimeOf(w.file) != w.time) return true;
    return false;
}

void LevelWatcher::Update() {
    if (!Data::game || !Data::game->level || !Data::user) return;
    const std::string path = Data::game->level->PathOf(Data::user->level);
    if (path.empty()) return;
    if (path != _levelPath) Watch(path);
    // Unscaled time keeps the polling going while the settings window holds the time scale at 0.
    _wait -= engine::Time::unscaledDeltaTime;
    if (_wait > 0) return;
    _wait = interval;
    if (!Changed()) return;

    // The cache goes first, so that the coming load and the Watch below read the edited files.
    engine::Resources::ClearCache();
    ++_reloads;
    engine::Log::Info("[LevelWatcher] " + path + " changed: loading it again");
    // With no level running, the main routine may be waiting on its error screen, which looks at
    // reloadLevel instead.
    if (Data::level) Data::level->retryLevel = true;
    else
        for (engine::Transform* root : scene().roots())
            if (MainManager* main = root->gameObject().GetComponentInChildren<MainManager>()) main->reloadLevel = true;
    // The edit may have added or removed instantiated templates, so the list is rebuilt and not
    // just the times.
    Watch(path);
}
