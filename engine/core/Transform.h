#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

/// Placement of a GameObject in its parent's space, and its place in the object tree.
/// World values are cached and recomputed lazily when this or an ancestor moves.
class Transform : public Component {
public:
    enum class Space { World, Self };

    /// Set whenever this transform or an ancestor changes; cleared by whoever watches it.
    bool hasChanged = true;
    /// Bumped on every change of this transform or an ancestor. Several watchers (the physics world,
    /// game code clearing hasChanged) can each compare it with the value they saw last.
    uint32_t version() const { return _version; }

    // ---- tree ----
    Transform* parent() const { return _parent; }
    Transform& root();
    /// Moves under `parent` (null: the scene root). With `worldPositionStays` the world placement is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return int(_children.size()); }
    Transform* GetChild(int index) const { return _children[size_t(index)]; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// The descendant at a "/"-separated path of child names ("Body/Hips"), or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    void DetachChildren();

    // ---- local placement ----
    Vector3 localPosition() const { return _localPosition; }
    Quaternion localRotation() const { return _localRotation; }
    Vector3 localScale() const { return _localScale; }
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void SetLocalPosition(Vector3 position);
    void SetLocalRotation(Quaternion rotation);
    void SetLocalScale(Vector3 scale);
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

    // ---- world placement ----
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(Vector3 forward) { SetRotation(Quaternion::LookRotation(forward)); }
    void SetUp(Vector3 up);
    void SetRight(Vector3 right);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    // ---- conversions and motion ----
    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    /// Rotation only.
    Vector3 TransformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const;
    /// Rotation and scale.
    Vector3 TransformVector(Vector3 vector) const;
    Vector3 InverseTransformVector(Vector3 vector) const;
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angleDegrees, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angleDegrees);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up);
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up) { LookAt(target.position(), worldUp); }

    ~Transform() override;

protected:
    /// Subclasses (RectTransform) hear about placement changes here.
    virtual void OnTransformChanged() {}

private:
    friend class GameObject;
    friend class Scene;
    void MarkWorldDirty();
    void UpdateWorld() const;
    void UpdateWorldRotation() const;
    /// A point in the parent's space taken into this transform's own.
    Vector3 UndoLocal(Vector3 point) const;
    void RemoveChild(Transform* child);

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition{};
    Quaternion _localRotation = Quaternion::identity;
    Vector3 _localScale{1, 1, 1};

    uint32_t _version = 0;
    mutable bool _worldDirty = true;     ///< _localToWorld is stale
    mutable bool _rotationDirty = true;  ///< _worldRotation is stale
    mutable Matrix4x4 _localToWorld;
    mutable Quaternion _worldRotation;
};

} // namespace engine
