#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace demo {

/// A scene `ragdoll --demo-scene NAME` shows instead of the game.
struct DemoScene {
    std::string name;         ///< what follows --demo-scene on the command line
    std::string description;  ///< one line for --help and for an unknown name
    /// Builds the scene into an empty scene; false (after logging why) when it cannot.
    bool (*build)(engine::Scene& scene);
};

/// Every demo scene, the default ("showcase") first. To add one, write its builder in a file of
/// app/demo/ and add a line to the table in DemoScenes.cpp.
const std::vector<DemoScene>& DemoScenes();
/// The demo scene of that name, or null.
const DemoScene* FindDemoScene(std::string_view name);
/// "showcase, kit, ..." for messages.
std::string DemoSceneNames();

} // namespace demo
