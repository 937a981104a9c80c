#include <exception>

#include <CLI/CLI.hpp>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Template.h"
#include "engine/render/DemoScene.h"
#include "engine/resources/Resources.h"
#include "game/flow/DebugManager.h"
#include "game/flow/UserData.h"
#include "game/player/AutoPlayer.h"
#include "game/player/SolutionPlayer.h"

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
    bool demoScene = false;
    bool playSolution = false;
    commandLine.app().add_flag("--demo-scene", demoScene, "show the renderer and canvas showcase instead of the game");
    commandLine.app().add_flag("--play-solution", playSolution,
                               "Play the level's solution file (Levels/<name>.solution); exit 0 when it clears the level, 1 when not");
    if (auto exitCode = commandLine.Parse(argc, argv)) return *exitCode;
    const engine::AppOptions& options = commandLine.options();

    engine::Application application(options);
    if (!application.host()) return 1;
    engine::Resources::SetRoots(options.ResourceRoots());
    DebugManager::developmentBuild = options.editor;
    if (options.level && !ApplyStartLevel(*options.level)) return 1;

    engine::Scene::SetActive(&application.scene());
    if (demoScene) {
        engine::BuildDemoScene(application.scene());
        if (auto ui = engine::Resources::Load<engine::Template>("Demo/DemoUi")) engine::Instantiate(*ui, nullptr, &application.scene());
        return application.Run();
    }
    auto mainScene = engine::Resources::Load<engine::Template>("Main");
    if (!mainScene) {
        engine::Log::Error("The main scene template \"Main\" did not load: assets/Main.json is missing, or its errors are listed above.");
        return 1;
    }
    if (!engine::Instantiate(*mainScene, nullptr, &application.scene())) return 1;
    if (options.autoplay) application.scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    if (playSolution) application.scene().CreateGameObject("SolutionPlayer").AddComponent<SolutionPlayer>()->quitWhenJudged = true;
    return application.Run();
}
