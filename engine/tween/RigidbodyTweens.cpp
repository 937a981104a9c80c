/*
 * Builds tweens that move or turn a Rigidbody through MovePosition and MoveRotation. Each method
 * makes a getter and a setter around a Ref to the body, creates the tween in the body's scene, and
 * passes the handle through Kinematic.
 */
#include "engine/tween/RigidbodyTweens.h"

#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace {

// The flag is set as soon as the tween is made, and its old value is not kept or restored here.
TweenHandle Kinematic(Rigidbody& body, TweenHandle handle) {
    body.isKinematic = true;
    return handle.SetTarget(body).SetUpdate(UpdateType::Fixed);
}

} // namespace

TweenHandle RigidbodyTweens::Move(Rigidbody& body, Vector3 to, float duration) {
    // The lambdas hold a Ref, not the reference: once it tests false, the getter gives zero and
    // the setter does nothing.
    Ref<Rigidbody> ref(body);
    TweenHandle handle = Tweens::To([ref] { return ref ? ref->position() : Vector3(); },
                                    [ref](Vector3 p) { if (ref) ref->MovePosition(p); }, to, duration, &body.scene());
    return Kinematic(body, handle);
}

TweenHandle RigidbodyTweens::MoveY(Rigidbody& body, float to, float duration) {
    Ref<Rigidbody> ref(body);
    TweenHandle handle = Tweens::To([ref] { return ref ? ref->position().y : 0.0f; },
                                    [ref](float y) {
                                        if (!ref) return;
                                        // Reads the position afresh at each step, so x and z
                                        // follow other movement: a body at (2, 5, 3) given y = 6
                                        // goes to (2, 6, 3).
                                        Vector3 p = ref->position();
                                        p.y = y;
                                        ref->MovePosition(p);
                                    },
                                    to, duration, &body.scene());
    return Kinematic(body, handle);
}

TweenHandle RigidbodyTweens::Rotate(Rigidbody& body, Vector3 euler, float duration, RotateMode mode) {
    Ref<Rigidbody> ref(body);
    // Interpolates Euler angles, with mode passed on to ToAngles, and builds a quaternion only
    // when setting.
    TweenHandle handle = Tweens::ToAngles([ref] { return ref ? ref->rotation().eulerAngles() : Vector3(); },
                                          [ref](Vector3 e) { if (ref) ref->MoveRotation(Quaternion::Euler(e)); }, euler,
                                          duration, mode, &body.scene());
    return Kinematic(body, handle);
}

} // namespace engine
