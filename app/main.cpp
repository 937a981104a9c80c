/*
 * Reads the command line and runs one of several modes. Listing components and checking levels
 * print to standard output and end before an Application exists; otherwise a demo scene or the
 * Main template fills the application's scene and Run takes over. The set-up has a fixed order:
 * modules are registered first, the options are settled before the Application is built from them,
 * and the resource roots and active scene are set before the scene is filled.
 */
#include <exception>
#include <iostream>
#include <vector>

#include <CLI/CLI.hpp>
#include <string>

#include "app/demo/DemoScenes.h"
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/app/WindowHost.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/ModuleRegistration.h"
#include "engine/reflect/ComponentReference.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "game/flow/DebugManager.h"
#include "game/flow/LevelChecker.h"
#include "game/flow/LevelWatcher.h"
#include "game/flow/UserData.h"
#include "game/player/AutoPlayer.h"
#include "game/player/SolutionPlayer.h"

namespace {

// --level N replaces the saved level before start-up reads the record, and keeps it saved.
bool ApplyStartLevel(int level) {
    // An exception while loading or saving the record is logged and turned into false, and main
    // then ends with exit code 1 instead of starting on another level.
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

// --check: every problem of every level of the chosen tables, one line each; 1 when there is any.
int CheckLevels(const engine::AppOptions& options, const std::vector<std::string>& tables) {
    LevelChecker checker;
    checker.assetDirs = options.assetDirs;
    // Without --level-table the checker names the tables itself.
    std::vector<std::string> names = tables.empty() ? checker.TableNames() : tables;
    int problems = 0;
    for (const std::string& table : names) {
        for (const LevelChecker::Problem& problem : checker.CheckTable(table)) {
            std::cout << problem.ToString() << "\n";
            ++problems;
        }
    }
    std::cout << (problems ? std::to_string(problems) + " problem(s) in " : "No problems in ") << names.size() << " level table(s)\n";
    return problems ? 1 : 0;
}

// --list-components: the reference of the template format, from the registry and the docs the
// headers give (assets/Docs/ComponentDocs.json).
int ListComponents(const engine::AppOptions& options, bool schema) {
    // This mode returns before main sets the roots, so it sets them itself.
    engine::Resources::SetRoots(options.ResourceRoots());
    engine::Json docs = engine::Json::object();
    // With exceptions turned off, the parser reports bad JSON through a discarded value, which is
    // replaced by an empty object below. A missing file leaves docs as the empty object it started
    // as.
    if (auto text = engine::Resources::LoadText("Docs/ComponentDocs")) docs = engine::Json::parse(*text, nullptr, false);
    if (docs.is_discarded()) {
        engine::Log::Error("Docs/ComponentDocs.json is not valid JSON; listing without the docs");
        docs = engine::Json::object();
    }
    if (schema) std::cout << engine::ComponentReference::TemplateSchema(docs).dump(1) << "\n";
    else std::cout << engine::ComponentReference::Text(docs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the options are handled, because --list-components reads the registry and
    // templates need their component types in it.
    RegisterLinkedModules();
    engine::CommandLine commandLine;
    std::string demoSceneName;
    // expected(0, 1) makes the name optional, so main asks count() whether the option was given
    // and takes an empty name as showcase.
    CLI::Option* demoScene =
        commandLine.app()
            .add_option("--demo-scene", demoSceneName, "show a demo scene instead of the game (" + demo::DemoSceneNames() + "; default showcase)")
            ->expected(0, 1);
    bool playSolution = false;
    commandLine.app().add_flag("--play-solution", playSolution,
                               "Play the level's solution file (Levels/<name>.solution); exit 0 when it clears the level, 1 when not");
    bool check = false;
    std::vector<std::string> levelTables;
    commandLine.app().add_flag("--check", check, "Check every level of the level tables, print one line per problem, exit 1 if any");
    commandLine.app().add_option("--level-table", levelTables, "With --check: the table to check (repeatable; default every table)")->type_name("NAME");
    bool watch = false;
    commandLine.app().add_flag("--watch", watch, "Load the level again whenever one of its files changes (same window and camera)");
    bool listComponents = false, json = false;
    commandLine.app().add_flag("--list-components", listComponents,
                               "Print every component type templates can use, with its fields, types, defaults and docs");
    commandLine.app().add_flag("--json", json, "With --list-components: print a JSON Schema of the template format instead");
    // A returned value is the exit code to end with; without one the run goes on.
    if (auto exitCode = commandLine.Parse(argc, argv)) return *exitCode;
    if (listComponents) return ListComponents(commandLine.options(), json);
    if (check) {
        // Keeps log messages off stderr, which leaves the problem lines on standard output as the
        // report.
        engine::Log::SetEchoToStderr(false);
        return CheckLevels(commandLine.options(), levelTables);
    }
    // Checked before any window opens, so a mistyped name fails fast.
    const demo::DemoScene* chosenDemo = nullptr;
    if (demoScene->count()) {
        chosenDemo = demo::FindDemoScene(demoSceneName.empty() ? "showcase" : demoSceneName);
        if (!chosenDemo) {
            engine::Log::Error("--demo-scene: there is no demo scene \"" + demoSceneName + "\"; there are " + demo::DemoSceneNames());
            return 1;
        }
    }
    // A copy, because --watch changes editor below. That change has to come before the Application
    // is built and before developmentBuild takes its value from editor.
    engine::AppOptions options = commandLine.options();
    // Watching is authoring: a level that stops loading shows its error screen until it is fixed.
    if (watch) options.editor = true;

    // The factory has to be in place before the Application is constructed, as the host is tested
    // right after.
    engine::Application::SetHostFactory(engine::OpenWindowHost);
    engine::Application application(options);
    if (!application.host()) return 1;
    engine::Resources::SetRoots(options.ResourceRoots());
    DebugManager::developmentBuild = options.editor;
    if (options.level && !ApplyStartLevel(*options.level)) return 1;

    engine::Scene::SetActive(&application.scene());
    // A demo takes the place of the game: this branch returns, so the main template is not loaded
    // and the autoplay, solution and watch objects further down are not added.
    if (chosenDemo) {
        if (!chosenDemo->build(application.scene())) return 1;
        return application.Run();
    }
    auto mainScene = engine::Resources::Load<engine::Template>("Main");
    if (!mainScene) {
        engine::Log::Error("The main scene template \"Main\" did not load: assets/Main.json is missing, or its errors are listed above.");
        return 1;
    }
    if (!engine::Instantiate(*mainScene, nullptr, &application.scene())) return 1;
    if (options.autoplay) application.scene().CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    // While watching, a judged solution leaves the run open for the next edit.
    if (playSolution) application.scene().CreateGameObject("SolutionPlayer").AddComponent<SolutionPlayer>()->quitWhenJudged = !watch;
    // Like the two players above, the watcher joins after the template has been instantiated, so
    // the main scene's objects exist when it is created.
    if (watch) application.scene().CreateGameObject("LevelWatcher").AddComponent<LevelWatcher>();
    return application.Run();
}
