#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

/// A node of the scene: name, tag, layer, activation and components. The first component is
/// always its Transform. Owned by its Scene; hold it through Ref<GameObject>.
class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  ///< 0..31, used by the physics collision matrix and camera culling

    ~GameObject() override;

    Scene& scene() const { return *_scene; }
    Transform& transform() const { return *_transform; }

    bool activeSelf() const { return _activeSelf; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool CompareTag(std::string_view other) const { return tag == other; }

    // ---- components ----
    /// Adds a new component of type T. A T derived from Transform replaces the plain Transform.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    /// Adds a component made elsewhere (the template loader, by type name).
    Component* AddComponent(std::unique_ptr<Component> component, uint32_t callbacks, int order);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    /// The first T on this object or below it, depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every T on this object and below it, parents before children, siblings in order.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// The first T on this object or above it.
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    /// Replaces the Transform with a derived one (RectTransform), keeping placement, parent and children.
    void ReplaceTransform(std::unique_ptr<Transform> transform, uint32_t callbacks, int order);

protected:
    void RequestDestroy(float delay) override;
    void DestroyNow() override;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    GameObject(Scene& scene, std::string name);

    void UpdateActiveInHierarchy(bool parentActive);
    void RemoveComponent(Component* component);

    Scene* _scene;
    size_t _sceneIndex = 0;  ///< position in the scene's owner list, for O(1) removal
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
};

// ---------------------------------------------------------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* component = owned.get();
    if constexpr (std::is_base_of_v<Transform, T>) {
        ReplaceTransform(std::move(owned), Component::CallbacksOf<T>(), T::executionOrder);
    } else {
        AddComponent(std::move(owned), Component::CallbacksOf<T>(), T::executionOrder);
    }
    return component;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : _transform->children())
        if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents(out);
    for (Transform* child : _transform->children()) child->gameObject().GetComponentsInChildren(out, includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = _transform; t; t = t->parent())
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
}

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return _gameObject->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return _gameObject->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

} // namespace engine
