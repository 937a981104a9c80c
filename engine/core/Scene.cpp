/*
 * Creates and destroys the objects of one world and runs their component callbacks phase by phase.
 * OnComponentAdded files a new component in the list of each phase it takes part in, then
 * activates it or, under suspension, parks it. Activation leads through Awake and OnEnable to the
 * start queue, which the next RunPendingStarts empties; RunList skips whatever has not started.
 * Callbacks may destroy components, so queues and lists pair each pointer with its id and follow
 * the pointer only while Object::Resolve still returns it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
Scene* g_active = nullptr;
}

Scene* Scene::active() { return g_active; }
void Scene::SetActive(Scene* scene) { g_active = scene; }

// The newest scene takes over as the active one, whichever was active before.
Scene::Scene() : _scheduler(*this) { g_active = this; }

Scene::~Scene() {
    _destroying = true;
    // Objects go before services: their components unregister from the physics world and others.
    while (!_roots.empty()) DestroyGameObjectNow(&_roots.back()->gameObject());
    while (!_objects.empty()) DestroyGameObjectNow(_objects.back().get());
    // Dropped before the services, so nothing held by a routine is released after them. The
    // services then go from the back, highest serviceOrder first.
    _scheduler.Clear();
    while (!_services.empty()) _services.pop_back();
    // A scene made active since then keeps its place.
    if (g_active == this) g_active = nullptr;
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(*this, std::move(name)));
    GameObject* go = owned.get();
    // Must equal the object's slot in _objects; DestroyGameObjectNow relies on it to remove the
    // object without a search.
    go->_sceneIndex = _objects.size();
    _objects.push_back(std::move(owned));
    go->ReplaceTransform(std::make_unique<Transform>(), Component::CallbacksOf<Transform>(), Transform::executionOrder);
    // With false the identity placement stays local, so the object sits at its parent's origin.
    if (parent) go->_transform->SetParent(parent, false);
    return *go;
}

GameObject* Scene::Find(const std::string& name) const {
    GameObject* found = nullptr;
    // The walk cannot stop early, so `!found` keeps the first match. Filtering for the Transform
    // compares the name once per object instead of once per component.
    ForEachActiveComponent([&](Component& c) {
        if (!found && dynamic_cast<Transform*>(&c) && c.gameObject().name == name) found = &c.gameObject();
    });
    return found;
}

void Scene::RemoveRoot(Transform* t) {
    auto it = std::find(_roots.begin(), _roots.end(), t);
    // Erasing shifts the later roots down, which keeps sibling order; swapping with the last would
    // not.
    if (it != _roots.end()) _roots.erase(it);
}

void Scene::SuspendAwake() { ++_awakeSuspended; }

void Scene::ResumeAwake() {
    // Suspensions nest: after two SuspendAwake calls the first resume takes the count from 2 to 1
    // and stops here.
    if (--_awakeSuspended > 0) return;
    // Taken out first, because an Awake run below may suspend and resume again and so change
    // _pendingAwake during the loop.
    auto pending = std::move(_pendingAwake);
    _pendingAwake.clear();
    for (const Entry& e : pending)
        if (Object::Resolve(e.id) == e.component) ActivateComponent(e.component);
}

// ---- component life cycle ----

void Scene::CallbackList::Add(Component* c) {
    if (!entries.empty()) {
        // A destroyed last entry has no order left to read, so the list counts as unsorted.
        const Component* last = entries.back().component;
        // Entries arrive in creation order; only a lower order number breaks the sorting.
        if (Object::Resolve(entries.back().id) != last || last->order() > c->order()) unsorted = true;
    }
    entries.push_back({c, c->instanceId()});
}

void Scene::CallbackList::SortIfNeeded() {
    if (!unsorted) return;
    // Dead entries must go first, since the comparison follows both pointers.
    std::erase_if(entries, [](const Entry& e) { return Object::Resolve(e.id) != e.component; });
    // Equal orders fall back to creation: order -5 created seventh runs before order 0 created
    // second.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.component->order() != b.component->order()) return a.component->order() < b.component->order();
        return a.component->creationIndex() < b.component->creationIndex();
    });
    unsorted = false;
}

void Scene::OnComponentAdded(Component* c) {
    c->_creationIndex = _nextCreationIndex++;
    if (c->_callbacks & Component::kUpdate) _update.Add(c);
    if (c->_callbacks & Component::kLateUpdate) _lateUpdate.Add(c);
    if (c->_callbacks & Component::kFixedUpdate) _fixedUpdate.Add(c);
    // The phase lists above are filled even under suspension; the component stays idle there until
    // its Start has run.
    if (_awakeSuspended > 0) _pendingAwake.push_back({c, c->instanceId()});
    else ActivateComponent(c);
}

// Repeated calls do no harm: _awoken limits Awake to once, and _enabledCalled allows one OnEnable
// until the next OnDisable.
void Scene::ActivateComponent(Component* c) {
    if (!c->_gameObject->activeInHierarchy() || c->destroyPending()) return;
    if (_awakeSuspended > 0 && !c->_awoken) return; // woken when the suspension ends
    // Saved now, because `c` may be gone once a callback returns.
    ObjectId id = c->instanceId();
    if (!c->_awoken) {
        c->_awoken = true;
        c->Awake();
        if (Object::Resolve(id) != c) return; // destroyed itself in Awake
    }
    // The hierarchy is tested again because Awake may have deactivated the object.
    if (c->_enabled && !c->_enabledCalled && c->_gameObject->activeInHierarchy()) {
        c->_enabledCalled = true;
        c->OnEnable();
        // Enabling, disabling and enabling again before Start queues the component twice;
        // RunPendingStarts skips the second entry by its _started flag.
        if (Object::Resolve(id) == c && !c->_started) _pendingStart.push_back({c, id});
    }
}

void Scene::DeactivateComponent(Component* c) {
    // OnDisable runs only to match an earlier OnEnable.
    if (!c->_enabledCalled) return;
    c->_enabledCalled = false;
    c->OnDisable();
}

void Scene::RunPendingStarts() {
    // Start may create components; theirs run in this same pass, after the ones already waiting.
    for (int guard = 0; guard < 64 && !_pendingStart.empty(); ++guard) {
        // Each round works on its own batch while Start calls fill the emptied queue for the next.
        // After 64 rounds the remainder waits for a later phase.
        auto pending = std::move(_pendingStart);
        _pendingStart.clear();
        for (const Entry& e : pending) {
            if (Object::Resolve(e.id) != e.component) continue;
            Component* c = e.component;
            // An entry skipped as inactive is dropped; ActivateComponent queues the component
            // again after its next OnEnable.
            if (c->_started || !c->isActiveAndEnabled()) continue;
            c->_started = true;
            c->Start();
        }
    }
}

template <class F>
void Scene::RunList(CallbackList& list, F&& call) {
    list.SortIfNeeded();
    const size_t count = list.entries.size(); // components added during the pass wait for the next one
    size_t stale = 0;
    for (size_t i = 0; i < count; ++i) {
        // A copy, because the callback may add a component and reallocate the entries.
        const Entry e = list.entries[i];
        if (Object::Resolve(e.id) != e.component) { ++stale; continue; }
        Component* c = e.component;
        if (c->_started && c->_enabled && c->_gameObject->_activeInHierarchy) call(c);
    }
    // Erased only after the loop, so the indexes hold while it runs.
    if (stale > 0)
        std::erase_if(list.entries, [](const Entry& e) { return Object::Resolve(e.id) != e.component; });
}

void Scene::FixedUpdate() {
    RunPendingStarts();
    RunList(_fixedUpdate, [](Component* c) { c->FixedUpdate(); });
}

void Scene::Update() {
    RunPendingStarts();
    RunList(_update, [](Component* c) { c->Update(); });
}

void Scene::LateUpdate() {
    // No starts run here: a component created during Update gets its first LateUpdate only after a
    // later phase has run its Start.
    RunList(_lateUpdate, [](Component* c) { c->LateUpdate(); });
}

void Scene::AddService(std::type_index type, std::unique_ptr<SceneService> service) {
    _services.push_back({type, std::move(service)});
    // Services of equal order keep the order in which they were created.
    std::stable_sort(_services.begin(), _services.end(),
                     [](const ServiceEntry& a, const ServiceEntry& b) { return a.service->serviceOrder() < b.service->serviceOrder(); });
}

void Scene::RunServices(void (SceneService::*hook)()) {
    // By index, since a hook may create a service and reallocate _services.
    for (size_t i = 0; i < _services.size(); ++i) (_services[i].service.get()->*hook)();
}

void Scene::RunFixedStepServices(float dt) {
    for (size_t i = 0; i < _services.size(); ++i) _services[i].service->FixedStep(dt);
}

// ---- destruction ----

void Scene::RequestDestroy(Object* object, float delay) {
    if (delay <= 0) object->MarkDestroyPending();
    // An immediate destroy is due at this frame's end whichever clock is running (inside a physics
    // step Time::time is the physics clock, which may be ahead of the frame's).
    const double due = delay > 0 ? Time::time + delay : -double(Mathf::Infinity);
    // Kept by id, so the object may be destroyed earlier by other means. A delay of 2 requested at
    // time 10 falls due at 12.
    _pendingDestroy.push_back({object->instanceId(), due});
}

void Scene::FlushDestroys() {
    if (_pendingDestroy.empty()) return;
    std::vector<PendingDestroy> due;
    // Due entries are moved out first: an OnDestroy may request further destroys, which then wait
    // for the next flush.
    std::erase_if(_pendingDestroy, [&](const PendingDestroy& p) {
        if (p.dueTime > Time::time) return false;
        due.push_back(p);
        return true;
    });
    for (const PendingDestroy& p : due)
        if (Object* object = Object::Resolve(p.id)) Object::DestroyImmediate(object);
}

// Works bottom up: children first, over a copy of the list because each unlinks itself from it,
// then components from last to first, then the object's own links and slot.
void Scene::DestroyGameObjectNow(GameObject* go) {
    if (go->_sceneIndex == SIZE_MAX) return; // already on its way out
    go->MarkDestroyPending();
    for (Transform* child : std::vector<Transform*>(go->_transform->children())) DestroyGameObjectNow(&child->gameObject());
    for (size_t i = go->_components.size(); i-- > 0;) {
        Component* c = go->_components[i].get();
        // Marked before the callbacks, so ActivateComponent refuses to wake it again from inside
        // them.
        c->MarkDestroyPending();
        DeactivateComponent(c);
        if (c->_awoken) c->OnDestroy();
    }
    if (Transform* parent = go->_transform->_parent) parent->RemoveChild(go->_transform);
    else RemoveRoot(go->_transform);
    go->_transform->_parent = nullptr;

    size_t index = go->_sceneIndex;
    go->_sceneIndex = SIZE_MAX;
    // The last object fills the gap: removing slot 1 of 4 moves object 3 there and sets its index
    // to 1. The local keeps ownership until _objects is consistent again.
    std::unique_ptr<GameObject> owned = std::move(_objects[index]);
    if (index + 1 != _objects.size()) {
        _objects[index] = std::move(_objects.back());
        _objects[index]->_sceneIndex = index;
    }
    _objects.pop_back();
    owned.reset();
}

void Scene::DestroyComponentNow(Component* c) {
    // The scene follows _transform without a null test, so it must last as long as its object.
    if (c == c->_gameObject->_transform) {
        Log::Error("Destroying the Transform of \"" + c->name() + "\" is not allowed; destroy the GameObject instead.");
        return;
    }
    c->MarkDestroyPending();
    DeactivateComponent(c);
    if (c->_awoken) c->OnDestroy();
    c->_gameObject->RemoveComponent(c);
}

} // namespace engine
