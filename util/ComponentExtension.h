#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/core/Vector3.h"

/// Lookups and placement shortcuts on any component's object. Conventions the game relies on:
/// a lookup by child path logs an error and returns null rather than failing; collections hold
/// active objects only, parents before children and siblings in order.
///
/// Placement: a Set... with axis letters replaces those axes and keeps the others, given either as
/// numbers or as a vector whose other axes are ignored; an Add... adds to the named axes; a
/// Reset... sets position zero, scale one or no rotation. Pos and Rot are world placement, LPos,
/// LScale and LRot local. Rotation setters by axis take Euler angles in degrees: they read the
/// current angles (0..360), replace the named one and write the rotation back.
class ComponentExtension {
public:
    ComponentExtension() = delete;

    // ---- lookups ----
    /// The T on the descendant at the "/"-separated child path ("Body/Hips"); null, with the error
    /// log "[component.Find<T>(path)]", when the child or its T is missing. T may be GameObject.
    template <class T>
    static T* Find(const engine::Component& component, std::string_view path);
    /// The first T on this object or below it, depth first; inactive objects only when asked.
    template <class T>
    static T* Get(const engine::Component& component, bool includeInactive = false) {
        return component.gameObject().GetComponentInChildren<T>(includeInactive);
    }
    /// Every T on this object and below it on active objects, in hierarchy order.
    template <class T>
    static std::vector<T*> Gets(const engine::Component& component) {
        return component.gameObject().GetComponentsInChildren<T>(false);
    }
    /// Calls `action(T&)` on each component Gets would return, in that order.
    template <class T, class F>
    static void ForEach(const engine::Component& component, F&& action) {
        for (T* found : Gets<T>(component)) action(*found);
    }
    /// A new T on the object, even if it has one already.
    template <class T>
    static T* Add(engine::Component& component) {
        return component.gameObject().AddComponent<T>();
    }
    /// The object's T, added when it has none.
    template <class T>
    static T* TryAdd(engine::Component& component) {
        if (T* existing = component.gameObject().GetComponent<T>()) return existing;
        return component.gameObject().AddComponent<T>();
    }
    /// Whether the object has a T.
    template <class T>
    static bool Has(const engine::Component& component) {
        return component.gameObject().GetComponent<T>() != nullptr;
    }
    /// Activates or deactivates the component's object.
    static void SetActive(engine::Component& component, bool active);
    /// Sets the tag of the object and of every object below it.
    static void SetTagRecursive(engine::Component& component, std::string_view tag);
    /// Sets the layer (0..31) of the object and of every object below it.
    static void SetLayerRecursive(engine::Component& component, int layer);
    /// Destroys every direct child object at the end of the frame.
    static void DestroyAllChildren(engine::Component& component);

    // ---- world position ----
    static void ResetPos(engine::Component& c);
    static void SetPos(engine::Component& c, engine::Vector3 position);
    static void SetPos(engine::Component& c, float x, float y, float z);
    static void SetPosX(engine::Component& c, float x);
    static void SetPosX(engine::Component& c, engine::Vector3 v);
    static void SetPosY(engine::Component& c, float y);
    static void SetPosY(engine::Component& c, engine::Vector3 v);
    static void SetPosZ(engine::Component& c, float z);
    static void SetPosZ(engine::Component& c, engine::Vector3 v);
    static void SetPosXY(engine::Component& c, float x, float y);
    static void SetPosXY(engine::Component& c, engine::Vector3 v);
    static void SetPosXZ(engine::Component& c, float x, float z);
    static void SetPosXZ(engine::Component& c, engine::Vector3 v);
    static void SetPosYZ(engine::Component& c, float y, float z);
    static void SetPosYZ(engine::Component& c, engine::Vector3 v);
    static void AddPos(engine::Component& c, engine::Vector3 delta);
    static void AddPos(engine::Component& c, float x, float y, float z);
    static void AddPosX(engine::Component& c, float x);
    static void AddPosY(engine::Component& c, float y);
    static void AddPosZ(engine::Component& c, float z);
    static void AddPosXY(engine::Component& c, float x, float y);
    static void AddPosXY(engine::Component& c, engine::Vector3 v);

    // ---- local position ----
    static void ResetLPos(engine::Component& c);
    static void SetLPos(engine::Component& c, engine::Vector3 position);
    static void SetLPos(engine::Component& c, float x, float y, float z);
    static void SetLPosX(engine::Component& c, float x);
    static void SetLPosX(engine::Component& c, engine::Vector3 v);
    static void SetLPosY(engine::Component& c, float y);
    static void SetLPosY(engine::Component& c, engine::Vector3 v);
    static void SetLPosZ(engine::Component& c, float z);
    static void SetLPosZ(engine::Component& c, engine::Vector3 v);
    static void SetLPosXY(engine::Component& c, float x, float y);
    static void SetLPosXY(engine::Component& c, engine::Vector3 v);
    static void SetLPosXZ(engine::Component& c, float x, float z);
    static void SetLPosXZ(engine::Component& c, engine::Vector3 v);
    static void SetLPosYZ(engine::Component& c, float y, float z);
    static void SetLPosYZ(engine::Component& c, engine::Vector3 v);
    static void AddLPos(engine::Component& c, engine::Vector3 delta);
    static void AddLPos(engine::Component& c, float x, float y, float z);
    static void AddLPosX(engine::Component& c, float x);
    static void AddLPosY(engine::Component& c, float y);
    static void AddLPosZ(engine::Component& c, float z);
    static void AddLPosXY(engine::Component& c, float x, float y);
    static void AddLPosXY(engine::Component& c, engine::Vector3 v);

    // ---- local scale ----
    static void ResetLScale(engine::Component& c);
    static void SetLScale(engine::Component& c, engine::Vector3 scale);
    static void SetLScale(engine::Component& c, float x, float y, float z);
    static void SetLScaleX(engine::Component& c, float x);
    static void SetLScaleX(engine::Component& c, engine::Vector3 v);
    static void SetLScaleY(engine::Component& c, float y);
    static void SetLScaleY(engine::Component& c, engine::Vector3 v);
    static void SetLScaleZ(engine::Component& c, float z);
    static void SetLScaleZ(engine::Component& c, engine::Vector3 v);
    static void SetLScaleXY(engine::Component& c, float x, float y);
    static void SetLScaleXY(engine::Component& c, engine::Vector3 v);

    // ---- rotation (Euler angles in degrees) ----
    static void ResetRot(engine::Component& c);
    static void SetRot(engine::Component& c, engine::Quaternion rotation);
    static void SetRot(engine::Component& c, engine::Vector3 eulerDegrees);
    static void SetRotX(engine::Component& c, float degrees);
    static void SetRotX(engine::Component& c, engine::Vector3 eulerDegrees);
    static void SetRotY(engine::Component& c, float degrees);
    static void SetRotY(engine::Component& c, engine::Vector3 eulerDegrees);
    static void SetRotZ(engine::Component& c, float degrees);
    static void SetRotZ(engine::Component& c, engine::Vector3 eulerDegrees);
    static void ResetLRot(engine::Component& c);
    static void SetLRot(engine::Component& c, engine::Quaternion rotation);
    static void SetLRot(engine::Component& c, engine::Vector3 eulerDegrees);
    static void SetLRotX(engine::Component& c, float degrees);
    static void SetLRotX(engine::Component& c, engine::Vector3 eulerDegrees);
    static void SetLRotY(engine::Component& c, float degrees);
    static void SetLRotY(engine::Component& c, engine::Vector3 eulerDegrees);
    static void SetLRotZ(engine::Component& c, float degrees);
    static void SetLRotZ(engine::Component& c, engine::Vector3 eulerDegrees);

    /// The T (or GameObject) on the descendant of `root` at `path`, or null; no log. Shared with
    /// GameObjectExtension, which logs in its own words.
    template <class T>
    static T* FindQuietly(const engine::Transform& root, std::string_view path);
};

// ---------------------------------------------------------------------------------------------

template <class T>
T* ComponentExtension::FindQuietly(const engine::Transform& root, std::string_view path) {
    engine::Transform* child = root.Find(path);
    if (!child) return nullptr;
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        return &child->gameObject();
    } else {
        return child->gameObject().GetComponent<T>();
    }
}

template <class T>
T* ComponentExtension::Find(const engine::Component& component, std::string_view path) {
    T* found = FindQuietly<T>(component.transform(), path);
    if (!found)
        engine::Log::Error("[component.Find<" + engine::TypeName<T>() + ">(" + std::string(path) + ")]");
    return found;
}
