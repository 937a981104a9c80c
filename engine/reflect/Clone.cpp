/*
 * Copies a GameObject with its components and children in two passes. CloneNode first builds the
 * whole tree and records which copy stands for which source; CopyFields then copies the registered
 * fields with that finished map at hand. One pass would not do, since a field may refer to an
 * object further down the tree that has no copy yet.
 */
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

namespace {
struct Cloner {
    Scene& scene;
    CopyContext map;
    // Source and copy of each component whose fields await the second pass; Transforms are left
    // out.
    std::vector<std::pair<const Component*, Component*>> pairs;

    GameObject* CloneNode(const GameObject& source, Transform* parent) {
        GameObject& copy = scene.CreateGameObject(source.name, parent);
        copy.tag = source.tag;
        copy.layer = source.layer;
        map.map[&source] = &copy;
        for (auto& owned : source.components()) {
            const Component* c = owned.get();
            const ComponentType* type = ComponentRegistry::Find(typeid(*c));
            // The new GameObject already has its Transform, so it is only mapped here; its values
            // are copied below.
            if (type && type->type == typeid(Transform)) {
                map.map[c] = &copy.transform();
                continue;
            }
            if (!type || !type->create) {
                Log::Error("Instantiate(" + source.name + "): " + TypeNameOf(typeid(*c)) + " is not a registered component and was not copied");
                continue;
            }
            Component* made = ComponentRegistry::AddTo(copy, *type);
            if (!c->enabled()) made->SetEnabled(false);
            map.map[c] = made;
            pairs.emplace_back(c, made);
        }
        const Transform& from = source.transform();
        // Local values keep the layout relative to the parent, so a copy under a different parent
        // moves with it.
        copy.transform().SetLocalPositionAndRotation(from.localPosition(), from.localRotation());
        copy.transform().SetLocalScale(from.localScale());
        for (Transform* child : from.children()) CloneNode(child->gameObject(), &copy.transform());
        copy.SetActive(source.activeSelf());
        return &copy;
    }

    void CopyFields() {
        for (auto& [source, target] : pairs) {
            // Walks from the concrete type up through its bases, because each type lists its own
            // fields and needs the pointers cast to that type.
            for (const ComponentType* t = ComponentRegistry::Find(typeid(*source)); t; t = t->base())
                for (auto& field : t->fields)
                    field->Copy(t->cast(const_cast<Component*>(source)), t->cast(target), map);
        }
    }
};
} // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    Scene& scene = parent ? parent->scene() : original.scene();
    Cloner cloner{scene, {}, {}};
    // Held until the fields are copied, so that no component awakes with default values.
    scene.SuspendAwake();
    GameObject* root = cloner.CloneNode(original, parent);
    cloner.CopyFields();
    scene.ResumeAwake();
    return root;
}

} // namespace engine
