#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

/// A piece of behaviour or data attached to a GameObject. Owned by its GameObject.
///
/// Callbacks run only while the object is active in the hierarchy and the component is enabled:
/// Awake once when first active, OnEnable/OnDisable on every change, Start before the first
/// Update or FixedUpdate, then the per-frame and physics callbacks, and OnDestroy when it goes.
class Component : public Object {
public:
    /// Per-type execution order: lower numbers update first; a type redeclares it to move.
    static constexpr int executionOrder = 0;

    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    /// Whether the component takes callbacks when its object is active.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lookups on the owning object, as a shorthand.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // ---- engine-scheduled routines and delayed calls ----
    /// Runs `routine` from the scene's scheduler after the frame's Update. It may yield nullptr
    /// (next frame), WaitForSeconds, WaitForSecondsRealtime, WaitForFixedUpdate or a nested
    /// Routine. It stops when this component is destroyed or its object deactivated.
    int StartCoroutine(Routine routine);
    void StopCoroutine(int handle);
    void StopAllCoroutines();
    /// Calls the method registered under `methodName` for this type after `delay` seconds.
    void Invoke(std::string_view methodName, float delay);
    void InvokeRepeating(std::string_view methodName, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view methodName);
    bool IsInvoking(std::string_view methodName) const;

    // ---- callbacks ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    /// `breakForce`: the force (N) that broke the joint.
    virtual void OnJointBreak(float breakForce) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnApplicationPause(bool paused) {}

    /// Which of the per-frame callbacks a type overrides; the scene calls only those.
    enum Callback : uint32_t {
        kUpdate = 1u << 0,
        kLateUpdate = 1u << 1,
        kFixedUpdate = 1u << 2,
    };
    uint32_t callbacks() const { return _callbacks; }
    int order() const { return _order; }
    uint64_t creationIndex() const { return _creationIndex; }
    bool awoken() const { return _awoken; }
    bool started() const { return _started; }

    /// The per-frame callbacks type T overrides (a mask of Callback).
    template <class T>
    static uint32_t CallbacksOf() {
        uint32_t mask = 0;
        // A type that does not override a callback sees the base member; its pointer type names Component.
        if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kLateUpdate;
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kFixedUpdate;
        return mask;
    }


protected:
    Component() = default;
    void RequestDestroy(float delay) override;
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class Scene;

    GameObject* _gameObject = nullptr;
    uint64_t _creationIndex = 0;
    uint32_t _callbacks = 0;
    int _order = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  ///< OnEnable was called and OnDisable not yet
};

} // namespace engine
