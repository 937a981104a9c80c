/*
 * Places, scales, rotates, tags and clears the object behind a component. A setter for some of the
 * axes passes a value and an axis mask to a helper, which reads the whole current vector from the
 * Transform, swaps or adds the masked axes and writes the whole vector back. Resets and setters of
 * a complete value skip the read and write directly. Nothing is kept between calls, so each call
 * builds on what the Transform reports at that moment. Tags and layers are spread by recursion
 * over the children.
 */
#include "util/ComponentExtension.h"

using engine::Component;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// One bit per axis, so axes combine with |. For example kX | kZ is 1 + 4 = 5, which selects x and
// z and leaves y alone.
enum Axes : unsigned { kX = 1, kY = 2, kZ = 4 };

// Both vectors are copies, so the caller has to write the result back. With current (1, 2, 3),
// with (9, 0, 7) and kX | kZ the result is (9, 2, 7): the 0 given for y never gets through.
Vector3 Replace(Vector3 current, Vector3 with, unsigned axes) {
    if (axes & kX) current.x = with.x;
    if (axes & kY) current.y = with.y;
    if (axes & kZ) current.z = with.z;
    return current;
}

// Replacing into zero blanks the axes of delta that are not in the mask, so they add nothing. With
// current (1, 2, 3), delta (5, 6, 7) and kX | kY the sum is (1, 2, 3) + (5, 6, 0) = (6, 8, 3).
Vector3 Add(Vector3 current, Vector3 delta, unsigned axes) {
    return current + Replace(Vector3::zero, delta, axes);
}

// The Transform takes a whole vector, so even a change of one axis needs the current position
// first to carry the others over.
void SetPosition(Component& c, Vector3 v, unsigned axes) {
    Transform& t = c.transform();
    t.SetPosition(Replace(t.position(), v, axes));
}
// Builds on the current position, so repeating the call moves the object again, unlike
// SetPosition.
void AddPosition(Component& c, Vector3 v, unsigned axes) {
    Transform& t = c.transform();
    t.SetPosition(Add(t.position(), v, axes));
}
// Reads and writes the local value on both sides; mixing in the world position here would shift
// the kept axes under a parent that is itself displaced.
void SetLocalPosition(Component& c, Vector3 v, unsigned axes) {
    Transform& t = c.transform();
    t.SetLocalPosition(Replace(t.localPosition(), v, axes));
}
void AddLocalPosition(Component& c, Vector3 v, unsigned axes) {
    Transform& t = c.transform();
    t.SetLocalPosition(Add(t.localPosition(), v, axes));
}
// Replaces scale factors rather than multiplying them: local scale (2, 2, 2) with x set to 3
// becomes (3, 2, 2).
void SetLocalScale(Component& c, Vector3 v, unsigned axes) {
    Transform& t = c.transform();
    t.SetLocalScale(Replace(t.localScale(), v, axes));
}
// The kept axes are whatever eulerAngles() reports. One orientation can be described by several
// Euler triples, so setting the axes one after another can end in another orientation than setting
// all three at once.
void SetEuler(Component& c, Vector3 degrees, unsigned axes) {
    Transform& t = c.transform();
    t.SetEulerAngles(Replace(t.eulerAngles(), degrees, axes));
}
void SetLocalEuler(Component& c, Vector3 degrees, unsigned axes) {
    Transform& t = c.transform();
    t.SetLocalEulerAngles(Replace(t.localEulerAngles(), degrees, axes));
}

// Parent first, then each subtree in turn; a leaf ends the recursion because its child loop is
// empty. The active state is not tested on the way.
void SetTagBelow(Transform& t, const std::string& tag) {
    t.gameObject().tag = tag;
    for (Transform* child : t.children()) SetTagBelow(*child, tag);
}
// Same walk as SetTagBelow. The number is stored as given, so the caller has to keep it in range.
void SetLayerBelow(Transform& t, int layer) {
    t.gameObject().layer = layer;
    for (Transform* child : t.children()) SetLayerBelow(*child, layer);
}

} // namespace

// ---- lookups ----

void ComponentExtension::SetActive(Component& component, bool active) { component.gameObject().SetActive(active); }

// The view becomes one std::string here, which the recursion hands down by reference instead of
// building a new one for each object.
void ComponentExtension::SetTagRecursive(Component& component, std::string_view tag) {
    SetTagBelow(component.transform(), std::string(tag));
}

// The walk starts at the component's own transform, so its own object gets the layer too.
void ComponentExtension::SetLayerRecursive(Component& component, int layer) { SetLayerBelow(component.transform(), layer); }

void ComponentExtension::DestroyAllChildren(Component& component) {
    // Destroy is deferred, but a copy keeps this safe should that ever change.
    std::vector<Transform*> children = component.transform().children();
    // Passes the child's object, not its Transform, so the whole child goes. The component's own
    // object stays.
    for (Transform* child : children) engine::Object::Destroy(&child->gameObject());
}

// ---- world position ----

void ComponentExtension::ResetPos(Component& c) { c.transform().SetPosition(Vector3::zero); }
void ComponentExtension::SetPos(Component& c, Vector3 position) { c.transform().SetPosition(position); }
void ComponentExtension::SetPos(Component& c, float x, float y, float z) { c.transform().SetPosition({x, y, z}); }
// The zeros only fill the vector; the mask keeps them from reaching y and z.
void ComponentExtension::SetPosX(Component& c, float x) { SetPosition(c, {x, 0, 0}, kX); }
// Takes one coordinate out of a full vector: at (1, 2, 3), v = (4, 5, 6) leads to (4, 2, 3).
void ComponentExtension::SetPosX(Component& c, Vector3 v) { SetPosition(c, v, kX); }
void ComponentExtension::SetPosY(Component& c, float y) { SetPosition(c, {0, y, 0}, kY); }
void ComponentExtension::SetPosY(Component& c, Vector3 v) { SetPosition(c, v, kY); }
void ComponentExtension::SetPosZ(Component& c, float z) { SetPosition(c, {0, 0, z}, kZ); }
void ComponentExtension::SetPosZ(Component& c, Vector3 v) { SetPosition(c, v, kZ); }
void ComponentExtension::SetPosXY(Component& c, float x, float y) { SetPosition(c, {x, y, 0}, kX | kY); }
void ComponentExtension::SetPosXY(Component& c, Vector3 v) { SetPosition(c, v, kX | kY); }
void ComponentExtension::SetPosXZ(Component& c, float x, float z) { SetPosition(c, {x, 0, z}, kX | kZ); }
void ComponentExtension::SetPosXZ(Component& c, Vector3 v) { SetPosition(c, v, kX | kZ); }
void ComponentExtension::SetPosYZ(Component& c, float y, float z) { SetPosition(c, {0, y, z}, kY | kZ); }
void ComponentExtension::SetPosYZ(Component& c, Vector3 v) { SetPosition(c, v, kY | kZ); }
// With all three bits set, Replace returns delta unchanged, so this is a plain vector sum.
void ComponentExtension::AddPos(Component& c, Vector3 delta) { AddPosition(c, delta, kX | kY | kZ); }
void ComponentExtension::AddPos(Component& c, float x, float y, float z) { AddPosition(c, {x, y, z}, kX | kY | kZ); }
// Moves along the world x axis, not the object's own, because the delta is added without being
// rotated.
void ComponentExtension::AddPosX(Component& c, float x) { AddPosition(c, {x, 0, 0}, kX); }
void ComponentExtension::AddPosY(Component& c, float y) { AddPosition(c, {0, y, 0}, kY); }
void ComponentExtension::AddPosZ(Component& c, float z) { AddPosition(c, {0, 0, z}, kZ); }
void ComponentExtension::AddPosXY(Component& c, float x, float y) { AddPosition(c, {x, y, 0}, kX | kY); }
// The z of v is dropped by the mask.
void ComponentExtension::AddPosXY(Component& c, Vector3 v) { AddPosition(c, v, kX | kY); }

// ---- local position ----

void ComponentExtension::ResetLPos(Component& c) { c.transform().SetLocalPosition(Vector3::zero); }
void ComponentExtension::SetLPos(Component& c, Vector3 position) { c.transform().SetLocalPosition(position); }
void ComponentExtension::SetLPos(Component& c, float x, float y, float z) { c.transform().SetLocalPosition({x, y, z}); }
void ComponentExtension::SetLPosX(Component& c, float x) { SetLocalPosition(c, {x, 0, 0}, kX); }
void ComponentExtension::SetLPosX(Component& c, Vector3 v) { SetLocalPosition(c, v, kX); }
void ComponentExtension::SetLPosY(Component& c, float y) { SetLocalPosition(c, {0, y, 0}, kY); }
void ComponentExtension::SetLPosY(Component& c, Vector3 v) { SetLocalPosition(c, v, kY); }
void ComponentExtension::SetLPosZ(Component& c, float z) { SetLocalPosition(c, {0, 0, z}, kZ); }
void ComponentExtension::SetLPosZ(Component& c, Vector3 v) { SetLocalPosition(c, v, kZ); }
void ComponentExtension::SetLPosXY(Component& c, float x, float y) { SetLocalPosition(c, {x, y, 0}, kX | kY); }
void ComponentExtension::SetLPosXY(Component& c, Vector3 v) { SetLocalPosition(c, v, kX | kY); }
void ComponentExtension::SetLPosXZ(Component& c, float x, float z) { SetLocalPosition(c, {x, 0, z}, kX | kZ); }
void ComponentExtension::SetLPosXZ(Component& c, Vector3 v) { SetLocalPosition(c, v, kX | kZ); }
void ComponentExtension::SetLPosYZ(Component& c, float y, float z) { SetLocalPosition(c, {0, y, z}, kY | kZ); }
void ComponentExtension::SetLPosYZ(Component& c, Vector3 v) { SetLocalPosition(c, v, kY | kZ); }
// The delta counts in the parent's space, so under a rotated or scaled parent the shift seen in
// the world differs from it.
void ComponentExtension::AddLPos(Component& c, Vector3 delta) { AddLocalPosition(c, delta, kX | kY | kZ); }
void ComponentExtension::AddLPos(Component& c, float x, float y, float z) { AddLocalPosition(c, {x, y, z}, kX | kY | kZ); }
void ComponentExtension::AddLPosX(Component& c, float x) { AddLocalPosition(c, {x, 0, 0}, kX); }
void ComponentExtension::AddLPosY(Component& c, float y) { AddLocalPosition(c, {0, y, 0}, kY); }
void ComponentExtension::AddLPosZ(Component& c, float z) { AddLocalPosition(c, {0, 0, z}, kZ); }
void ComponentExtension::AddLPosXY(Component& c, float x, float y) { AddLocalPosition(c, {x, y, 0}, kX | kY); }
void ComponentExtension::AddLPosXY(Component& c, Vector3 v) { AddLocalPosition(c, v, kX | kY); }

// ---- local scale ----

void ComponentExtension::ResetLScale(Component& c) { c.transform().SetLocalScale(Vector3::one); }
void ComponentExtension::SetLScale(Component& c, Vector3 scale) { c.transform().SetLocalScale(scale); }
void ComponentExtension::SetLScale(Component& c, float x, float y, float z) { c.transform().SetLocalScale({x, y, z}); }
void ComponentExtension::SetLScaleX(Component& c, float x) { SetLocalScale(c, {x, 0, 0}, kX); }
void ComponentExtension::SetLScaleX(Component& c, Vector3 v) { SetLocalScale(c, v, kX); }
void ComponentExtension::SetLScaleY(Component& c, float y) { SetLocalScale(c, {0, y, 0}, kY); }
void ComponentExtension::SetLScaleY(Component& c, Vector3 v) { SetLocalScale(c, v, kY); }
void ComponentExtension::SetLScaleZ(Component& c, float z) { SetLocalScale(c, {0, 0, z}, kZ); }
void ComponentExtension::SetLScaleZ(Component& c, Vector3 v) { SetLocalScale(c, v, kZ); }
void ComponentExtension::SetLScaleXY(Component& c, float x, float y) { SetLocalScale(c, {x, y, 0}, kX | kY); }
void ComponentExtension::SetLScaleXY(Component& c, Vector3 v) { SetLocalScale(c, v, kX | kY); }

// ---- rotation ----

void ComponentExtension::ResetRot(Component& c) { c.transform().SetRotation(Quaternion::identity); }
// A quaternion is written as it is, with no detour through Euler angles.
void ComponentExtension::SetRot(Component& c, Quaternion rotation) { c.transform().SetRotation(rotation); }
void ComponentExtension::SetRot(Component& c, Vector3 eulerDegrees) { c.transform().SetEulerAngles(eulerDegrees); }
// With current angles (10, 20, 30), 90 degrees gives (90, 20, 30), written back as one rotation.
void ComponentExtension::SetRotX(Component& c, float degrees) { SetEuler(c, {degrees, 0, 0}, kX); }
void ComponentExtension::SetRotX(Component& c, Vector3 eulerDegrees) { SetEuler(c, eulerDegrees, kX); }
void ComponentExtension::SetRotY(Component& c, float degrees) { SetEuler(c, {0, degrees, 0}, kY); }
void ComponentExtension::SetRotY(Component& c, Vector3 eulerDegrees) { SetEuler(c, eulerDegrees, kY); }
void ComponentExtension::SetRotZ(Component& c, float degrees) { SetEuler(c, {0, 0, degrees}, kZ); }
void ComponentExtension::SetRotZ(Component& c, Vector3 eulerDegrees) { SetEuler(c, eulerDegrees, kZ); }
void ComponentExtension::ResetLRot(Component& c) { c.transform().SetLocalRotation(Quaternion::identity); }
void ComponentExtension::SetLRot(Component& c, Quaternion rotation) { c.transform().SetLocalRotation(rotation); }
void ComponentExtension::SetLRot(Component& c, Vector3 eulerDegrees) { c.transform().SetLocalEulerAngles(eulerDegrees); }
// Works as SetRotX does, but on the angles relative to the parent, so a turned parent does not
// leak into the kept axes.
void ComponentExtension::SetLRotX(Component& c, float degrees) { SetLocalEuler(c, {degrees, 0, 0}, kX); }
void ComponentExtension::SetLRotX(Component& c, Vector3 eulerDegrees) { SetLocalEuler(c, eulerDegrees, kX); }
void ComponentExtension::SetLRotY(Component& c, float degrees) { SetLocalEuler(c, {0, degrees, 0}, kY); }
void ComponentExtension::SetLRotY(Component& c, Vector3 eulerDegrees) { SetLocalEuler(c, eulerDegrees, kY); }
void ComponentExtension::SetLRotZ(Component& c, float degrees) { SetLocalEuler(c, {0, 0, degrees}, kZ); }
void ComponentExtension::SetLRotZ(Component& c, Vector3 eulerDegrees) { SetLocalEuler(c, eulerDegrees, kZ); }
