#include <exception>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "game/flow/DebugManager.h"
#include "game/flow/UserData.h"
#include "game/player/AutoPlayer.h"

namespace {

// --level N replaces the saved level before start-up reads the record, and keeps it saved.
bool ApplyStartLevel(int level) {
    try {
        UserData user = UserData::Load();
        user.level = level;
        user.Save();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("--level: ") + e.what());
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    engine::CommandLine commandLine;
    if (auto exitCode = commandLine.Parse(argc, argv)) return *exitCode;
    const engine::AppOptions& options = commandLine.options();

    engine::Application application(options);
    if (!application.host()) return 1;
    engine::Resources::SetRoots(options.ResourceRoots());
    DebugManager::developmentBuild = options.editor;
    if (options.level && !ApplyStartLevel(*options.level)) return 1;

    engine::Scene::SetActive(&application.scene());
    auto mainScene = engine::Resources::Load<engine::Template>("Main");
    if (!mainScene) {
        engine::Log::Error("The main scene template \"Main\" did not load: assets/Main.json is missing, or its errors are listed above.");
        return 1;
    }
    if (!engine::Instantiate(*mainScene, nullptr, &application.scene())) return 1;
    if (options.autoplay) application.scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    return application.Run();
}
