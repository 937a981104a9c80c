/*
 * Keeps the table that ties a command-line name to a scene builder, and serves both the lookup by
 * name and the list of names from it, so a new row reaches both.
 */
#include "app/demo/DemoScenes.h"

#include "app/demo/KitDemo.h"
#include "app/demo/ShowcaseScene.h"
#include "app/demo/SoftBodyDemo.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"

namespace demo {

namespace {

// The renderer's showcase under the canvas showcase.
bool BuildShowcase(engine::Scene& scene) {
    BuildShowcaseScene(scene);
    // A template that does not load is skipped and the builder still succeeds, so the 3D showcase
    // runs without its canvas.
    if (auto ui = engine::Resources::Load<engine::Template>("Demo/DemoUi")) engine::Instantiate(*ui, nullptr, &scene);
    return true;
}

} // namespace

const std::vector<DemoScene>& DemoScenes() {
    // Built on the first call and kept until the program ends, so the pointers FindDemoScene hands
    // out stay valid.
    static const std::vector<DemoScene> scenes = {
        {"showcase", "the renderer and canvas showcase", BuildShowcase},
        {"kit", "the kit's cameras, spline, tube and capsule meshes and noise terrain", BuildKitScene},
        {"softbody2d", "2D soft bodies falling, squashing and settling", BuildSoftBodyScene},
    };
    return scenes;
}

const DemoScene* FindDemoScene(std::string_view name) {
    for (const DemoScene& scene : DemoScenes())
        if (scene.name == name) return &scene;
    return nullptr;
}

std::string DemoSceneNames() {
    std::string names;
    for (const DemoScene& scene : DemoScenes()) names += (names.empty() ? "" : ", ") + scene.name;
    return names;
}

} // namespace demo
