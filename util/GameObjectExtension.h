#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "util/ComponentExtension.h"

/// The lookups and placement shortcuts of ComponentExtension, taking an object, with the
/// placement operations spelled out (SetPositionX, AddLocalPositionXY, SetRotationEulerZ ...).
/// The same rules hold: a Set...X replaces that axis and keeps the others, and so on.
class GameObjectExtension {
public:
    GameObjectExtension() = delete;

    // ---- lookups ----
    /// The T on the descendant at the "/"-separated child path; null, with the error log
    /// "[Transform.FindComponent] T path", when the child or its T is missing. T may be GameObject.
    template <class T>
    static T* Find(const engine::GameObject& object, std::string_view path) {
        T* found = ComponentExtension::FindQuietly<T>(object.transform(), path);
        if (!found)
            engine::Log::Error("[Transform.FindComponent] " + engine::TypeName<T>() + " " + std::string(path));
        return found;
    }
    /// The first T on this object or below it, depth first; inactive objects only when asked.
    template <class T>
    static T* Get(const engine::GameObject& object, bool includeInactive = false) {
        return object.GetComponentInChildren<T>(includeInactive);
    }
    /// Every T on this object and below it on active objects, in hierarchy order.
    template <class T>
    static std::vector<T*> Gets(const engine::GameObject& object) {
        return object.GetComponentsInChildren<T>(false);
    }
    /// Calls `action(T&)` on each component Gets would return, in that order.
    template <class T, class F>
    static void ForEach(const engine::GameObject& object, F&& action) {
        for (T* found : Gets<T>(object)) action(*found);
    }
    /// A new T on the object, even if it has one already.
    template <class T>
    static T* Add(engine::GameObject& object) {
        return object.AddComponent<T>();
    }
    /// The object's T, added when it has none.
    template <class T>
    static T* TryAdd(engine::GameObject& object) {
        if (T* existing = object.GetComponent<T>()) return existing;
        return object.AddComponent<T>();
    }
    /// Whether the object has a T.
    template <class T>
    static bool Has(const engine::GameObject& object) {
        return object.GetComponent<T>() != nullptr;
    }
    /// Sets the tag of the object and of every object below it.
    static void SetTagRecursive(engine::GameObject& object, std::string_view tag);
    /// Sets the layer (0..31) of the object and of every object below it.
    static void SetLayerRecursive(engine::GameObject& object, int layer);
    /// Destroys every direct child object at the end of the frame.
    static void DestroyChildren(engine::GameObject& object);

    // ---- world position ----
    static engine::Vector3 GetPosition(const engine::GameObject& o);
    static void ResetPosition(engine::GameObject& o);
    static void SetPosition(engine::GameObject& o, engine::Vector3 position);
    static void SetPosition(engine::GameObject& o, float x, float y, float z);
    static void SetPositionX(engine::GameObject& o, float x);
    static void SetPositionX(engine::GameObject& o, engine::Vector3 v);
    static void SetPositionY(engine::GameObject& o, float y);
    static void SetPositionY(engine::GameObject& o, engine::Vector3 v);
    static void SetPositionZ(engine::GameObject& o, float z);
    static void SetPositionZ(engine::GameObject& o, engine::Vector3 v);
    static void SetPositionXY(engine::GameObject& o, float x, float y);
    static void SetPositionXY(engine::GameObject& o, engine::Vector3 v);
    static void SetPositionXZ(engine::GameObject& o, float x, float z);
    static void SetPositionXZ(engine::GameObject& o, engine::Vector3 v);
    static void SetPositionYZ(engine::GameObject& o, float y, float z);
    static void SetPositionYZ(engine::GameObject& o, engine::Vector3 v);
    static void AddPosition(engine::GameObject& o, engine::Vector3 delta);
    static void AddPosition(engine::GameObject& o, float x, float y, float z);
    static void AddPositionX(engine::GameObject& o, float x);
    static void AddPositionY(engine::GameObject& o, float y);
    static void AddPositionZ(engine::GameObject& o, float z);
    static void AddPositionXY(engine::GameObject& o, float x, float y);
    static void AddPositionXY(engine::GameObject& o, engine::Vector3 v);

    // ---- local position ----
    static engine::Vector3 GetLocalPosition(const engine::GameObject& o);
    static void ResetLocalPosition(engine::GameObject& o);
    static void SetLocalPosition(engine::GameObject& o, engine::Vector3 position);
    static void SetLocalPosition(engine::GameObject& o, float x, float y, float z);
    static void SetLocalPositionX(engine::GameObject& o, float x);
    static void SetLocalPositionX(engine::GameObject& o, engine::Vector3 v);
    static void SetLocalPositionY(engine::GameObject& o, float y);
    static void SetLocalPositionY(engine::GameObject& o, engine::Vector3 v);
    static void SetLocalPositionZ(engine::GameObject& o, float z);
    static void SetLocalPositionZ(engine::GameObject& o, engine::Vector3 v);
    static void SetLocalPositionXY(engine::GameObject& o, float x, float y);
    static void SetLocalPositionXY(engine::GameObject& o, engine::Vector3 v);
    static void SetLocalPositionXZ(engine::GameObject& o, float x, float z);
    static void SetLocalPositionXZ(engine::GameObject& o, engine::Vector3 v);
    static void SetLocalPositionYZ(engine::GameObject& o, float y, float z);
    static void SetLocalPositionYZ(engine::GameObject& o, engine::Vector3 v);
    static void AddLocalPosition(engine::GameObject& o, engine::Vector3 delta);
    static void AddLocalPosition(engine::GameObject& o, float x, float y, float z);
    static void AddLocalPositionX(engine::GameObject& o, float x);
    static void AddLocalPositionY(engine::GameObject& o, float y);
    static void AddLocalPositionZ(engine::GameObject& o, float z);
    static void AddLocalPositionXY(engine::GameObject& o, float x, float y);
    static void AddLocalPositionXY(engine::GameObject& o, engine::Vector3 v);

    // ---- local scale ----
    static engine::Vector3 GetLocalScale(const engine::GameObject& o);
    static void ResetLocalScale(engine::GameObject& o);
    static void SetLocalScale(engine::GameObject& o, engine::Vector3 scale);
    static void SetLocalScale(engine::GameObject& o, float x, float y, float z);
    static void SetLocalScaleX(engine::GameObject& o, float x);
    static void SetLocalScaleX(engine::GameObject& o, engine::Vector3 v);
    static void SetLocalScaleY(engine::GameObject& o, float y);
    static void SetLocalScaleY(engine::GameObject& o, engine::Vector3 v);
    static void SetLocalScaleZ(engine::GameObject& o, float z);
    static void SetLocalScaleZ(engine::GameObject& o, engine::Vector3 v);
    static void SetLocalScaleXY(engine::GameObject& o, float x, float y);
    static void SetLocalScaleXY(engine::GameObject& o, engine::Vector3 v);

    // ---- rotation (Euler angles in degrees, read 0..360) ----
    static engine::Quaternion GetRotation(const engine::GameObject& o);
    static void ResetRotation(engine::GameObject& o);
    static void SetRotation(engine::GameObject& o, engine::Quaternion rotation);
    static void SetRotationEuler(engine::GameObject& o, engine::Vector3 eulerDegrees);
    static void SetRotationEulerX(engine::GameObject& o, float degrees);
    static void SetRotationEulerY(engine::GameObject& o, float degrees);
    static void SetRotationEulerZ(engine::GameObject& o, float degrees);
    /// Turns the object so that its forward is `forward` and its up as close to `up` as possible.
    static void SetLookRotation(engine::GameObject& o, engine::Vector3 forward, engine::Vector3 up = engine::Vector3::up);
    static engine::Quaternion GetLocalRotation(const engine::GameObject& o);
    static void ResetLocalRotation(engine::GameObject& o);
    static void SetLocalRotation(engine::GameObject& o, engine::Quaternion rotation);
    static void SetLocalRotationEuler(engine::GameObject& o, engine::Vector3 eulerDegrees);
    static void SetLocalRotationEulerX(engine::GameObject& o, float degrees);
    static void SetLocalRotationEulerY(engine::GameObject& o, float degrees);
    static void SetLocalRotationEulerZ(engine::GameObject& o, float degrees);
};
