#pragma once
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

/// Finds and calls event handlers on objects.
class ExecuteEvents {
public:
    /// Whether `object` is active and has an enabled component implementing H.
    template <class H>
    static bool CanHandle(const GameObject& object) {
        if (!object.activeInHierarchy()) return false;
        for (auto& c : object.components())
            if (c->enabled() && dynamic_cast<H*>(c.get())) return true;
        return false;
    }

    /// The nearest object at or above `object` that can handle H, or null.
    template <class H>
    static GameObject* GetEventHandler(GameObject* object) {
        for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
            if (CanHandle<H>(t->gameObject())) return &t->gameObject();
        return nullptr;
    }

    /// Calls `call(handler)` on every enabled component of `object` implementing H, in component
    /// order. Returns whether any was called. A handler may destroy or deactivate objects.
    template <class H, class F>
    static bool Execute(GameObject* object, F&& call) {
        if (!object || !object->activeInHierarchy()) return false;
        // Copy the handles first: a handler may add or remove components while we iterate.
        std::vector<Ref<Component>> targets;
        for (auto& c : object->components())
            if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
        bool any = false;
        for (Ref<Component>& ref : targets) {
            Component* c = ref.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            call(*dynamic_cast<H*>(c));
            any = true;
        }
        return any;
    }

    /// Execute on the nearest object at or above `object` that handles H; returns that object or null.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* object, F&& call) {
        GameObject* target = GetEventHandler<H>(object);
        if (target) Execute<H>(target, call);
        return target;
    }
};

} // namespace engine
