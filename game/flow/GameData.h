#pragma once
#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {
class Camera;
}
namespace Tovik {
class ScalabilityAdWrapper;
}
namespace Tovik::HyperCasual {
class SystemService;
}
class DebugManager;
class LevelManager;
class ResourceManager;
class UiManagerBase;

/// The scene's managers for this run (Data::game). Made fresh at every start-up and never saved;
/// start-up fills the references.
class GameData {
public:
    /// False while start-up runs; pointer input is processed only once it is true.
    bool initialized = false;
    engine::Ref<engine::Camera> mainCamera;
    /// The level catalogue.
    engine::Ref<LevelManager> level;
    /// The UI root (the scene's UiManager); null in a scene without one.
    engine::Ref<UiManagerBase> ui;
    engine::Ref<ResourceManager> resource;
    /// The service kit.
    engine::Ref<Tovik::HyperCasual::SystemService> system;
    engine::Ref<Tovik::ScalabilityAdWrapper> adWrapper;
    /// Never assigned.
    int32_t layerDefault = 0;
    /// The editor debug keys.
    engine::Ref<DebugManager> debug;
    /// True only inside the authoring tools; gates the "[Class.Method] ..." diagnostic logs.
    bool editorRun = false;

    /// Called at every level start; nothing to do.
    void StartLevel() {}
};
