/*
 * Loads a template by path and instantiates it, either directly or with its scene's Awake
 * suspended. The second way serves the typed Instantiate in the header, which looks for the
 * component, destroys a copy without it and then resumes Awake.
 */
#include "util/ResourcesUtil.h"

#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"

engine::GameObject* ResourcesUtil::Instantiate(std::string_view path, engine::Transform* parent) {
    auto source = engine::Resources::Load<engine::Template>(path);
    if (!source) {
        engine::Log::Error("[ResourcesUtil.Instantiate] " + std::string(path) + " にファイルが存在しません");
        return nullptr;
    }
    return engine::Instantiate(*source, parent);
}

engine::GameObject* ResourcesUtil::InstantiateSuspended(std::string_view path, engine::Transform* parent,
                                                        engine::Scene*& scene) {
    scene = parent ? &parent->scene() : engine::Scene::active();
    auto source = scene ? engine::Resources::Load<engine::Template>(path) : nullptr;
    if (!source) {
        // A null scene tells the caller that nothing was suspended, so it skips ResumeAwake.
        scene = nullptr;
        return nullptr;
    }
    // Held asleep so that a copy without the wanted component can go before any of it has run.
    scene->SuspendAwake();
    return engine::Instantiate(*source, parent, scene);
}
