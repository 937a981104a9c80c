/*
 * Keeps an object's component list, Transform and active state consistent, and reports added
 * components and activation changes to the Scene. A new component gets its owner, callback mask
 * and order before the Scene hears of it. Activation changes flow from parent to children and stop
 * where the effective state stays the same.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace engine {

// The object starts without a Transform; ReplaceTransform must install one before transform() or
// SetActive is used.
GameObject::GameObject(Scene& scene, std::string name) : name(std::move(name)), _scene(&scene) {}

GameObject::~GameObject() {
    // Components go in reverse order so that later ones, which may refer to earlier ones, go first.
    while (!_components.empty()) _components.pop_back();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    Transform* parent = _transform->parent();
    UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && _activeSelf;
    // A child switched off itself stays inactive when its parent turns on, so its whole subtree is
    // skipped here.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Components first, then children, so a parent's OnEnable runs before its children's.
    for (size_t i = 0; i < _components.size(); ++i) {
        // Access by index stays valid even if activation adds a component and the vector
        // reallocates.
        Component* c = _components[i].get();
        if (now) _scene->ActivateComponent(c);
        else _scene->DeactivateComponent(c);
    }
    // Looping over a copy keeps the iteration valid if a child is added or reparented during
    // activation.
    for (Transform* child : std::vector<Transform*>(_transform->children()))
        child->gameObject().UpdateActiveInHierarchy(now);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component, uint32_t callbacks, int order) {
    Component* c = component.get();
    c->_gameObject = this;
    c->_callbacks = callbacks;
    c->_order = order;
    _components.push_back(std::move(component));
    _scene->OnComponentAdded(c);
    return c;
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement, uint32_t callbacks, int order) {
    Transform* old = _transform;
    Transform* t = replacement.get();
    if (old) {
        t->_localPosition = old->_localPosition;
        t->_localRotation = old->_localRotation;
        t->_localScale = old->_localScale;
        t->_parent = old->_parent;
        t->_children = std::move(old->_children);
        for (Transform* child : t->_children) child->_parent = t;
        // Swapping the pointer in place keeps the object's position among its siblings.
        auto& siblings = t->_parent ? t->_parent->_children : _scene->MutableRoots();
        std::replace(siblings.begin(), siblings.end(), old, t);
        old->_parent = nullptr;
        // A moved-from vector has unspecified contents, so it is emptied explicitly before old is
        // destroyed below.
        old->_children.clear();
    } else {
        _scene->AddRoot(t);
    }
    t->_gameObject = this;
    t->_callbacks = callbacks;
    t->_order = order;
    _transform = t;
    if (old) {
        // This slot owns old, so overwriting it destroys the old Transform while the new one keeps
        // its place in the list.
        auto it = std::find_if(_components.begin(), _components.end(), [old](auto& c) { return c.get() == old; });
        *it = std::move(replacement);
    } else {
        // Going in at the front also means the Transform is destroyed last, since the destructor
        // pops from the back.
        _components.insert(_components.begin(), std::move(replacement));
    }
    t->MarkWorldDirty();
    _scene->OnComponentAdded(t);
}

void GameObject::RemoveComponent(Component* component) {
    auto it = std::find_if(_components.begin(), _components.end(), [component](auto& c) { return c.get() == component; });
    // Erasing destroys the component; a pointer not in the list is ignored.
    if (it != _components.end()) _components.erase(it);
}

void GameObject::RequestDestroy(float delay) { _scene->RequestDestroy(this, delay); }
void GameObject::DestroyNow() { _scene->DestroyGameObjectNow(this); }

} // namespace engine
