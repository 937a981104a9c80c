/*
 * Keeps a tree of local placements and works out world values from them on demand. Setters store
 * local values, converting world input through the parent first, and then call MarkWorldDirty,
 * which flags the whole subtree. The next read rebuilds the matrix or the rotation through the
 * ancestors, each under its own dirty flag. SetParent moves a transform between its parent's child
 * list and the scene's roots, and those lists have to agree with _parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform::~Transform() = default;

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // Refuse cycles: a transform cannot move below itself.
    for (Transform* p = parent; p; p = p->_parent)
        if (p == this) return;

    // Read before relinking, since these getters go through the old parent.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();

    // A transform is listed either under its parent or among the scene's roots, so it leaves one
    // list before joining the other.
    if (_parent) _parent->RemoveChild(this);
    else scene().RemoveRoot(this);
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    else scene().AddRoot(this);

    if (worldPositionStays) {
        _localPosition = _parent ? _parent->InverseTransformPoint(worldPosition) : worldPosition;
        _localRotation = _parent ? Quaternion::Inverse(_parent->rotation()) * worldRotation : worldRotation;
        if (_parent) {
            Vector3 ps = _parent->lossyScale();
            // Under a parent scaled to zero on an axis no local scale restores the old size, so 0
            // replaces the division. Otherwise a world scale of 4 under a parent of 2 gives a
            // local 2.
            auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
            _localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        } else {
            _localScale = worldScale;
        }
    }
    // Needed even when the local values are unchanged, because the ancestors are now different.
    MarkWorldDirty();
    // The active state follows the new parent; a root has nothing above it to switch it off.
    gameObject().UpdateActiveInHierarchy(_parent ? _parent->gameObject().activeInHierarchy() : true);
}

// Leaves the child's _parent alone; the caller must set it.
void Transform::RemoveChild(Transform* child) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = _parent ? _parent->_children : scene().roots();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // -1 means that the transform is missing from its list.
    return it == siblings.end() ? -1 : int(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = _parent ? _parent->_children : scene().MutableRoots();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    // Clamped after the removal: of 4 siblings 3 remain, so 3 is the highest index and appends at
    // the end.
    index = std::clamp(index, 0, int(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The size still counts this transform and so lies one past the last index; SetSiblingIndex
    // clamps it.
    SetSiblingIndex(int((_parent ? _parent->_children : scene().roots()).size()));
}

// Each part of "a/b" names a direct child of the transform found so far, inactive ones included.
// Among children of equal name only the first is followed, with no return to the others. An empty
// path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->_children)
            if (child->gameObject().name == name) { next = child; break; }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The search starts at the transform itself, so it counts as its own child.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

// Every SetParent takes the child out of _children, which ends the loop. Going from the back, the
// last child becomes the first of the new roots.
void Transform::DetachChildren() {
    while (!_children.empty()) _children.back()->SetParent(nullptr);
}

void Transform::SetLocalPosition(Vector3 position) {
    _localPosition = position;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    // Normalized, because the world rotation and UndoLocal build on this as a pure rotation.
    _localRotation = Quaternion::Normalize(rotation);
    MarkWorldDirty();
}

void Transform::SetLocalScale(Vector3 scale) {
    _localScale = scale;
    MarkWorldDirty();
}

// Sets both values with one walk over the subtree, where the two separate setters would take two.
void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
    _localPosition = position;
    _localRotation = Quaternion::Normalize(rotation);
    MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
    // Every descendant hears about it too: hasChanged and the cached world values depend on ancestors.
    hasChanged = true;
    // There is no early exit for a subtree that is already dirty: the version, hasChanged and
    // OnTransformChanged must report each change, even if nobody read the matrix in between.
    ++_version;
    _worldDirty = true;
    _rotationDirty = true;
    OnTransformChanged();
    for (Transform* child : _children) child->MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    // Reading a matrix also refreshes all ancestors, and a change dirties all descendants, so a
    // clean matrix implies clean ones above it.
    if (!_worldDirty) return;
    Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    // The parent stands on the left: a point first gets the local placement, then the parent's.
    _localToWorld = _parent ? _parent->localToWorldMatrix() * local : local;
    _worldDirty = false;
}

void Transform::UpdateWorldRotation() const {
    // Apart from the matrix: placing a child reads its parent's rotation alone, and a body
    // hierarchy written back after a physics step needs no matrix until someone reads a position.
    _worldRotation = _parent ? _parent->rotation() * _localRotation : _localRotation;
    _rotationDirty = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return _localToWorld;
}

// Inverted anew on each call, not cached; keep the result when converting many points.
Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

Vector3 Transform::position() const {
    UpdateWorld();
    return _localToWorld.GetPosition();
}

Quaternion Transform::rotation() const {
    if (_rotationDirty) UpdateWorldRotation();
    return _worldRotation;
}

// Multiplies the scales axis by axis and ignores rotation, so it is only approximate where a
// rotated child sits under a non-uniformly scaled parent. Scale 2 under 3 gives 6.
Vector3 Transform::lossyScale() const {
    if (!_parent) return _localScale;
    Vector3 p = _parent->lossyScale();
    return {p.x * _localScale.x, p.y * _localScale.y, p.z * _localScale.z};
}

void Transform::SetPosition(Vector3 position) {
    _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
    MarkWorldDirty();
}

void Transform::SetRotation(Quaternion rotation) {
    rotation = Quaternion::Normalize(rotation);
    // Solves parent * local = world for the local part. The result is normalized again so that
    // rounding errors do not build up over repeated calls.
    _localRotation = _parent ? Quaternion::Normalize(Quaternion::Inverse(_parent->rotation()) * rotation) : rotation;
    MarkWorldDirty();
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    rotation = Quaternion::Normalize(rotation);
    if (_parent) {
        _localPosition = _parent->InverseTransformPoint(position);
        _localRotation = Quaternion::Normalize(Quaternion::Inverse(_parent->rotation()) * rotation);
    } else {
        _localPosition = position;
        _localRotation = rotation;
    }
    MarkWorldDirty();
}

// Replaces the whole rotation with the one that turns the world axis onto `up`; an earlier turn
// about that axis is lost.
void Transform::SetUp(Vector3 up) { SetRotation(Quaternion::FromToRotation(Vector3::up, up)); }
void Transform::SetRight(Vector3 right) { SetRotation(Quaternion::FromToRotation(Vector3::right, right)); }

Vector3 Transform::TransformPoint(Vector3 point) const { return localToWorldMatrix().MultiplyPoint3x4(point); }

Vector3 Transform::UndoLocal(Vector3 point) const {
    // Reverses translate, rotate, scale in the opposite order. With position (1,0,0), no rotation
    // and scale 2, the point (5,0,0) becomes (2,0,0).
    Vector3 local = Quaternion::Inverse(_localRotation) * (point - _localPosition);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(local.x, _localScale.x), safeDiv(local.y, _localScale.y), safeDiv(local.z, _localScale.z)};
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    // Undo the chain step by step from the root down; cheaper and better conditioned than
    // inverting the matrix. A loop over the chain rather than a call per ancestor: a body deep
    // in a ragdoll is placed through seven of them after every physics step.
    constexpr int kChain = 32;
    const Transform* chain[kChain];
    int depth = 0;
    for (const Transform* t = this; t; t = t->_parent) {
        // Reached only with more than 32 levels: the parent then undoes everything above and just
        // this transform's own step is left.
        if (depth == kChain) return UndoLocal(_parent->InverseTransformPoint(point));  // deeper than any rig
        // Entry 0 is this transform and the last one is the root, so counting down below starts at
        // the root.
        chain[depth++] = t;
    }
    while (depth > 0) point = chain[--depth]->UndoLocal(point);
    return point;
}

Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
    // Undoes rotation only, so the length stays the same; InverseTransformVector undoes scale as
    // well.
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(Vector3 vector) const { return localToWorldMatrix().MultiplyVector(vector); }

Vector3 Transform::InverseTransformVector(Vector3 vector) const {
    return worldToLocalMatrix().MultiplyVector(vector);
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    if (relativeTo == Space::Self) SetPosition(position() + TransformDirection(translation));
    else SetPosition(position() + translation);
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    Quaternion delta = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes and needs no parent; on the
    // left, as below, it turns about the world's.
    if (relativeTo == Space::Self) SetLocalRotation(_localRotation * delta);
    else SetRotation(delta * rotation());
}

void Transform::Rotate(Vector3 axis, float angleDegrees, Space relativeTo) {
    if (relativeTo == Space::Self) SetRotation(rotation() * Quaternion::AngleAxis(angleDegrees, axis));
    else SetRotation(Quaternion::AngleAxis(angleDegrees, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDegrees) {
    Quaternion q = Quaternion::AngleAxis(angleDegrees, axis);
    // The offset from the pivot is turned and added back: at (3,0,0), half a turn about y around
    // (1,0,0) leads to (-1,0,0). The object itself turns by the same angle.
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 direction = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is left as it
    // was.
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

} // namespace engine
