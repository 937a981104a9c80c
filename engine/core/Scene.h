#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneService.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Component;
class GameObject;
class Transform;

/// Owns every GameObject of one world and runs their callbacks in the frame order.
/// The Application drives one scene; tests make their own and step it by hand.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene new objects go to when none is named (the running game's scene).
    static Scene* active();
    static void SetActive(Scene* scene);

    // ---- objects ----
    /// A new active object at the root (or under `parent`, keeping identity placement).
    GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    /// Root transforms in sibling order.
    const std::vector<Transform*>& roots() const { return _roots; }
    /// The first active object with this name anywhere in the scene, or null.
    GameObject* Find(const std::string& name) const;
    size_t objectCount() const { return _objects.size(); }

    /// While suspended, new components get no Awake/OnEnable; they get them, in creation order,
    /// when the outermost suspension ends. Template instantiation fills fields in between.
    void SuspendAwake();
    void ResumeAwake();

    // ---- frame phases (the Application calls them in order) ----
    void FixedUpdate();
    void Update();
    void LateUpdate();
    /// Runs the services' hook of a phase.
    void RunServices(void (SceneService::*hook)());
    void RunFixedStepServices(float dt);
    /// Removes everything whose Destroy is due.
    void FlushDestroys();
    Scheduler& scheduler() { return _scheduler; }

    // ---- services ----
    template <class S>
    S& Service() {
        if (S* existing = FindService<S>()) return *existing;
        auto owned = std::make_unique<S>(*this);
        S* service = owned.get();
        AddService(typeid(S), std::move(owned));
        return *service;
    }
    template <class S>
    S* FindService() const {
        for (auto& entry : _services)
            if (entry.type == typeid(S)) return static_cast<S*>(entry.service.get());
        return nullptr;
    }

    /// Calls `action` on every component of active objects, in hierarchy order (for broadcasts).
    template <class F>
    void ForEachActiveComponent(F&& action) const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct Entry {
        Component* component;
        ObjectId id;
    };
    struct CallbackList {
        std::vector<Entry> entries;
        bool unsorted = false;
        void Add(Component* c);
        void SortIfNeeded();
    };
    struct PendingDestroy {
        ObjectId id;
        double dueTime;
    };
    struct ServiceEntry {
        std::type_index type;
        std::unique_ptr<SceneService> service;
    };

    void AddService(std::type_index type, std::unique_ptr<SceneService> service);
    void AddRoot(Transform* t) { _roots.push_back(t); }
    void RemoveRoot(Transform* t);
    std::vector<Transform*>& MutableRoots() { return _roots; }

    // Component life cycle, called by GameObject and Component.
    void OnComponentAdded(Component* component);
    void ActivateComponent(Component* component);
    void DeactivateComponent(Component* component);
    void RunPendingStarts();
    void RequestDestroy(Object* object, float delay);
    void DestroyGameObjectNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    template <class F>
    void RunList(CallbackList& list, F&& call);

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Transform*> _roots;
    CallbackList _update, _lateUpdate, _fixedUpdate;
    std::vector<Entry> _pendingStart;
    std::vector<Entry> _pendingAwake;
    int _awakeSuspended = 0;
    std::vector<PendingDestroy> _pendingDestroy;
    std::vector<ServiceEntry> _services;
    Scheduler _scheduler;
    uint64_t _nextCreationIndex = 1;
    bool _destroying = false;
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class F>
void Scene::ForEachActiveComponent(F&& action) const {
    std::vector<Transform*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject& go = t->gameObject();
        if (!go.activeInHierarchy()) continue;
        for (auto& c : go.components()) action(*c);
        const auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
}

} // namespace engine
