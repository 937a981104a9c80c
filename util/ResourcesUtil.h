#pragma once
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"

/// Instantiates object templates by resource path, as children that keep the template's local placement.
class ResourcesUtil {
public:
    ResourcesUtil() = delete;

    /// A new instance of the template at `path` under `parent` (the scene root when null); null,
    /// with the error log "[ResourcesUtil.Instantiate] path にファイルが存在しません", when there is no such template.
    static engine::GameObject* Instantiate(std::string_view path, engine::Transform* parent);
    /// As above, returning the T on the new root. When the template is missing or its root has no
    /// T, logs "[ResourcesUtil.Instantiate] path にファイルが存在しないか、T が存在しません" and leaves
    /// no object behind (the rejected copy never wakes).
    template <class T>
    static T* Instantiate(std::string_view path, engine::Transform* parent);

private:
    /// The new root, not yet woken (its scene's Awake is suspended until the caller resumes it), or null.
    static engine::GameObject* InstantiateSuspended(std::string_view path, engine::Transform* parent,
                                                    engine::Scene*& scene);
};

template <class T>
T* ResourcesUtil::Instantiate(std::string_view path, engine::Transform* parent) {
    engine::Scene* scene = nullptr;
    engine::GameObject* root = InstantiateSuspended(path, parent, scene);
    T* found = root ? root->GetComponent<T>() : nullptr;
    if (root && !found) engine::Object::DestroyImmediate(root);
    if (scene) scene->ResumeAwake();
    if (!found)
        engine::Log::Error("[ResourcesUtil.Instantiate] " + std::string(path) + " にファイルが存在しないか、" +
                           engine::TypeName<T>() + " が存在しません");
    return found;
}
