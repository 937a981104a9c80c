/*
 * Lets callers place, tag and clear out an object without fetching its transform first. Each
 * method takes the object's transform and makes a single call with it, so the class keeps no state
 * and its calls need no set order. All writes except SetLookRotation go on to ComponentExtension,
 * whose shorter names (Pos, LPos, LScale, Rot, LRot) stand for the same operations. The getters
 * and SetLookRotation use the transform directly. A change to how an axis is written therefore
 * belongs in ComponentExtension, not here.
 */
#include "util/GameObjectExtension.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// The tag travels on as a view, so the characters behind it must stay alive until the call
// returns.
void GameObjectExtension::SetTagRecursive(GameObject& object, std::string_view tag) {
    ComponentExtension::SetTagRecursive(object.transform(), tag);
}

// No range check happens at this level, so the caller has to keep the layer within the header's
// 0..31.
void GameObjectExtension::SetLayerRecursive(GameObject& object, int layer) {
    ComponentExtension::SetLayerRecursive(object.transform(), layer);
}

// The object itself stays. By the header the children go at the end of the frame, so later code in
// the same frame should not count on them being gone.
void GameObjectExtension::DestroyChildren(GameObject& object) { ComponentExtension::DestroyAllChildren(object.transform()); }

// The five getters return by value, so changing the result does not move the object; the new value
// has to go back through a setter.
Vector3 GameObjectExtension::GetPosition(const GameObject& o) { return o.transform().position(); }
Vector3 GameObjectExtension::GetLocalPosition(const GameObject& o) { return o.transform().localPosition(); }
Vector3 GameObjectExtension::GetLocalScale(const GameObject& o) { return o.transform().localScale(); }
// Rotations come back as quaternions while the Euler setters take degrees, so a value read here
// goes back through SetRotation, not SetRotationEuler.
Quaternion GameObjectExtension::GetRotation(const GameObject& o) { return o.transform().rotation(); }
Quaternion GameObjectExtension::GetLocalRotation(const GameObject& o) { return o.transform().localRotation(); }

// Both vectors are directions, not points. To face a target, pass its position minus the object's:
// from (1, 0, 0) towards (1, 0, 5) that is (0, 0, 5). The result replaces the world rotation
// whatever the parent's rotation is.
void GameObjectExtension::SetLookRotation(GameObject& o, Vector3 forward, Vector3 up) {
    o.transform().SetRotation(Quaternion::LookRotation(forward, up));
}

// From here to AddPositionXY the values are in world space. Under an unrotated, unscaled parent at
// (10, 0, 0), world position (12, 0, 0) is the same place as local position (2, 0, 0), so the two
// groups must not be mixed.
void GameObjectExtension::ResetPosition(GameObject& o) { ComponentExtension::ResetPos(o.transform()); }
void GameObjectExtension::SetPosition(GameObject& o, Vector3 position) { ComponentExtension::SetPos(o.transform(), position); }
void GameObjectExtension::SetPosition(GameObject& o, float x, float y, float z) { ComponentExtension::SetPos(o.transform(), x, y, z); }
void GameObjectExtension::SetPositionX(GameObject& o, float x) { ComponentExtension::SetPosX(o.transform(), x); }
// The vector overloads hand over the whole vector and leave picking the axis to the callee. A
// position read elsewhere can be passed as it is: SetPositionX(a, GetPosition(b)) lines a up with
// b on x alone.
void GameObjectExtension::SetPositionX(GameObject& o, Vector3 v) { ComponentExtension::SetPosX(o.transform(), v); }
void GameObjectExtension::SetPositionY(GameObject& o, float y) { ComponentExtension::SetPosY(o.transform(), y); }
void GameObjectExtension::SetPositionY(GameObject& o, Vector3 v) { ComponentExtension::SetPosY(o.transform(), v); }
void GameObjectExtension::SetPositionZ(GameObject& o, float z) { ComponentExtension::SetPosZ(o.transform(), z); }
void GameObjectExtension::SetPositionZ(GameObject& o, Vector3 v) { ComponentExtension::SetPosZ(o.transform(), v); }
// By the class rule the unnamed axis is kept: an object at (7, 8, 9) given x 1 and y 2 ends at (1,
// 2, 9).
void GameObjectExtension::SetPositionXY(GameObject& o, float x, float y) { ComponentExtension::SetPosXY(o.transform(), x, y); }
void GameObjectExtension::SetPositionXY(GameObject& o, Vector3 v) { ComponentExtension::SetPosXY(o.transform(), v); }
// The last float is z here but y in SetPositionXY. Both are plain floats, so the compiler cannot
// catch a mix-up.
void GameObjectExtension::SetPositionXZ(GameObject& o, float x, float z) { ComponentExtension::SetPosXZ(o.transform(), x, z); }
void GameObjectExtension::SetPositionXZ(GameObject& o, Vector3 v) { ComponentExtension::SetPosXZ(o.transform(), v); }
void GameObjectExtension::SetPositionYZ(GameObject& o, float y, float z) { ComponentExtension::SetPosYZ(o.transform(), y, z); }
void GameObjectExtension::SetPositionYZ(GameObject& o, Vector3 v) { ComponentExtension::SetPosYZ(o.transform(), v); }
// The Add methods are relative, so repeating a call moves the object again: adding (0, 1, 0) twice
// raises it by 2, while repeating a Set with the same value changes nothing more.
void GameObjectExtension::AddPosition(GameObject& o, Vector3 delta) { ComponentExtension::AddPos(o.transform(), delta); }
void GameObjectExtension::AddPosition(GameObject& o, float x, float y, float z) { ComponentExtension::AddPos(o.transform(), x, y, z); }
void GameObjectExtension::AddPositionX(GameObject& o, float x) { ComponentExtension::AddPosX(o.transform(), x); }
void GameObjectExtension::AddPositionY(GameObject& o, float y) { ComponentExtension::AddPosY(o.transform(), y); }
void GameObjectExtension::AddPositionZ(GameObject& o, float z) { ComponentExtension::AddPosZ(o.transform(), z); }
// XY is the one axis pair with an Add form. For other pairs use the three-float AddPosition with 0
// for the axis that should stay.
void GameObjectExtension::AddPositionXY(GameObject& o, float x, float y) { ComponentExtension::AddPosXY(o.transform(), x, y); }
void GameObjectExtension::AddPositionXY(GameObject& o, Vector3 v) { ComponentExtension::AddPosXY(o.transform(), v); }
// From here to AddLocalPositionXY the values are relative to the parent, so the object keeps its
// offset when the parent moves.
void GameObjectExtension::ResetLocalPosition(GameObject& o) { ComponentExtension::ResetLPos(o.transform()); }
void GameObjectExtension::SetLocalPosition(GameObject& o, Vector3 position) { ComponentExtension::SetLPos(o.transform(), position); }
void GameObjectExtension::SetLocalPosition(GameObject& o, float x, float y, float z) { ComponentExtension::SetLPos(o.transform(), x, y, z); }
void GameObjectExtension::SetLocalPositionX(GameObject& o, float x) { ComponentExtension::SetLPosX(o.transform(), x); }
void GameObjectExtension::SetLocalPositionX(GameObject& o, Vector3 v) { ComponentExtension::SetLPosX(o.transform(), v); }
void GameObjectExtension::SetLocalPositionY(GameObject& o, float y) { ComponentExtension::SetLPosY(o.transform(), y); }
void GameObjectExtension::SetLocalPositionY(GameObject& o, Vector3 v) { ComponentExtension::SetLPosY(o.transform(), v); }
void GameObjectExtension::SetLocalPositionZ(GameObject& o, float z) { ComponentExtension::SetLPosZ(o.transform(), z); }
void GameObjectExtension::SetLocalPositionZ(GameObject& o, Vector3 v) { ComponentExtension::SetLPosZ(o.transform(), v); }
void GameObjectExtension::SetLocalPositionXY(GameObject& o, float x, float y) { ComponentExtension::SetLPosXY(o.transform(), x, y); }
void GameObjectExtension::SetLocalPositionXY(GameObject& o, Vector3 v) { ComponentExtension::SetLPosXY(o.transform(), v); }
void GameObjectExtension::SetLocalPositionXZ(GameObject& o, float x, float z) { ComponentExtension::SetLPosXZ(o.transform(), x, z); }
void GameObjectExtension::SetLocalPositionXZ(GameObject& o, Vector3 v) { ComponentExtension::SetLPosXZ(o.transform(), v); }
void GameObjectExtension::SetLocalPositionYZ(GameObject& o, float y, float z) { ComponentExtension::SetLPosYZ(o.transform(), y, z); }
void GameObjectExtension::SetLocalPositionYZ(GameObject& o, Vector3 v) { ComponentExtension::SetLPosYZ(o.transform(), v); }
// The delta is measured in the parent's space: under a parent scaled by 2, a local step of 1 moves
// the object 2 units in the world.
void GameObjectExtension::AddLocalPosition(GameObject& o, Vector3 delta) { ComponentExtension::AddLPos(o.transform(), delta); }
void GameObjectExtension::AddLocalPosition(GameObject& o, float x, float y, float z) { ComponentExtension::AddLPos(o.transform(), x, y, z); }
void GameObjectExtension::AddLocalPositionX(GameObject& o, float x) { ComponentExtension::AddLPosX(o.transform(), x); }
void GameObjectExtension::AddLocalPositionY(GameObject& o, float y) { ComponentExtension::AddLPosY(o.transform(), y); }
void GameObjectExtension::AddLocalPositionZ(GameObject& o, float z) { ComponentExtension::AddLPosZ(o.transform(), z); }
void GameObjectExtension::AddLocalPositionXY(GameObject& o, float x, float y) { ComponentExtension::AddLPosXY(o.transform(), x, y); }
void GameObjectExtension::AddLocalPositionXY(GameObject& o, Vector3 v) { ComponentExtension::AddLPosXY(o.transform(), v); }
// Scale has a local form only. The size seen in the world also depends on the scales of the
// parents.
void GameObjectExtension::ResetLocalScale(GameObject& o) { ComponentExtension::ResetLScale(o.transform()); }
void GameObjectExtension::SetLocalScale(GameObject& o, Vector3 scale) { ComponentExtension::SetLScale(o.transform(), scale); }
void GameObjectExtension::SetLocalScale(GameObject& o, float x, float y, float z) { ComponentExtension::SetLScale(o.transform(), x, y, z); }
void GameObjectExtension::SetLocalScaleX(GameObject& o, float x) { ComponentExtension::SetLScaleX(o.transform(), x); }
void GameObjectExtension::SetLocalScaleX(GameObject& o, Vector3 v) { ComponentExtension::SetLScaleX(o.transform(), v); }
void GameObjectExtension::SetLocalScaleY(GameObject& o, float y) { ComponentExtension::SetLScaleY(o.transform(), y); }
void GameObjectExtension::SetLocalScaleY(GameObject& o, Vector3 v) { ComponentExtension::SetLScaleY(o.transform(), v); }
void GameObjectExtension::SetLocalScaleZ(GameObject& o, float z) { ComponentExtension::SetLScaleZ(o.transform(), z); }
void GameObjectExtension::SetLocalScaleZ(GameObject& o, Vector3 v) { ComponentExtension::SetLScaleZ(o.transform(), v); }
// XY is again the only pair offered; to change x and z together, pass all three values to
// SetLocalScale.
void GameObjectExtension::SetLocalScaleXY(GameObject& o, float x, float y) { ComponentExtension::SetLScaleXY(o.transform(), x, y); }
void GameObjectExtension::SetLocalScaleXY(GameObject& o, Vector3 v) { ComponentExtension::SetLScaleXY(o.transform(), v); }
void GameObjectExtension::ResetRotation(GameObject& o) { ComponentExtension::ResetRot(o.transform()); }
void GameObjectExtension::SetRotation(GameObject& o, Quaternion rotation) { ComponentExtension::SetRot(o.transform(), rotation); }
// This and SetRotation both call SetRot, and the argument type alone picks the overload: a Vector3
// is read as Euler angles, a Quaternion as a finished rotation. Keep the parameter types when
// editing.
void GameObjectExtension::SetRotationEuler(GameObject& o, Vector3 eulerDegrees) { ComponentExtension::SetRot(o.transform(), eulerDegrees); }
// Angles are in degrees, so a quarter turn is 90 and not 1.57.
void GameObjectExtension::SetRotationEulerX(GameObject& o, float degrees) { ComponentExtension::SetRotX(o.transform(), degrees); }
void GameObjectExtension::SetRotationEulerY(GameObject& o, float degrees) { ComponentExtension::SetRotY(o.transform(), degrees); }
void GameObjectExtension::SetRotationEulerZ(GameObject& o, float degrees) { ComponentExtension::SetRotZ(o.transform(), degrees); }
void GameObjectExtension::ResetLocalRotation(GameObject& o) { ComponentExtension::ResetLRot(o.transform()); }
void GameObjectExtension::SetLocalRotation(GameObject& o, Quaternion rotation) { ComponentExtension::SetLRot(o.transform(), rotation); }
// As with the world version, the Vector3 type is what selects the Euler overload of SetLRot.
void GameObjectExtension::SetLocalRotationEuler(GameObject& o, Vector3 eulerDegrees) { ComponentExtension::SetLRot(o.transform(), eulerDegrees); }
void GameObjectExtension::SetLocalRotationEulerX(GameObject& o, float degrees) { ComponentExtension::SetLRotX(o.transform(), degrees); }
void GameObjectExtension::SetLocalRotationEulerY(GameObject& o, float degrees) { ComponentExtension::SetLRotY(o.transform(), degrees); }
void GameObjectExtension::SetLocalRotationEulerZ(GameObject& o, float degrees) { ComponentExtension::SetLRotZ(o.transform(), degrees); }
