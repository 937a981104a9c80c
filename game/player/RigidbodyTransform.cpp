/*
 * Overwrites the locked components of the object's local position and rotation on each Update.
 * Position and rotation are handled apart: each is read whole, changed where locked and written
 * back, and a group without a lock is left alone.
 */
#include "game/player/RigidbodyTransform.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(RigidbodyTransform) {
    type.Field("lockX", &RigidbodyTransform::lockX)
        .Field("lockY", &RigidbodyTransform::lockY)
        .Field("lockZ", &RigidbodyTransform::lockZ)
        .Field("x", &RigidbodyTransform::x)
        .Field("y", &RigidbodyTransform::y)
        .Field("z", &RigidbodyTransform::z)
        .Field("lockRotX", &RigidbodyTransform::lockRotX)
        .Field("lockRotY", &RigidbodyTransform::lockRotY)
        .Field("lockRotZ", &RigidbodyTransform::lockRotZ)
        .Field("rotX", &RigidbodyTransform::rotX)
        .Field("rotY", &RigidbodyTransform::rotY)
        .Field("rotZ", &RigidbodyTransform::rotZ);
}

void RigidbodyTransform::Update() {
    engine::Transform& t = transform();
    if (lockX || lockY || lockZ) {
        engine::Vector3 p = t.localPosition();
        if (lockX) p.x = x;
        if (lockY) p.y = y;
        if (lockZ) p.z = z;
        t.SetLocalPosition(p);
    }
    if (lockRotX || lockRotY || lockRotZ) {
        // Unlocked angles are written back as read: with just lockRotZ set and rotZ 0, (10, 20,
        // 30) becomes (10, 20, 0).
        engine::Vector3 angles = t.localEulerAngles();
        if (lockRotX) angles.x = rotX;
        if (lockRotY) angles.y = rotY;
        if (lockRotZ) angles.z = rotZ;
        t.SetLocalEulerAngles(angles);
    }
}
