/*
 * Builds tweens by claiming a fresh slot in a scene's TweenManager, filling it and returning a
 * handle; advancing the values is left to the manager. Transform factories use the manager of the
 * transform's own scene, while the getter and setter factories wrap their typed functions into
 * Vector4 ones, so a single value kind serves floats, vectors and colors. Extra settings are
 * written into the slot, found again by id, in the call that created it, because the manager
 * expects a slot to be filled before its next update. The by-target calls pass straight on to the
 * active scene's manager.
 */
#include "engine/tween/Tweens.h"

#include <utility>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// The fourth component is padding here; among the value types only Color fills it.
Vector4 FromVector(Vector3 v) { return {v.x, v.y, v.z, 0}; }

TweenManager& ManagerOf(const Transform& transform) { return transform.scene().Service<TweenManager>(); }

// A negative duration counts as 0. The target is kept as an instance id rather than a pointer, so
// the slot never holds the address of a destroyed object.
TweenHandle Make(TweenManager& manager, TweenData::Kind kind, float duration, const Object* target) {
    TweenId id = manager.Create(kind);
    TweenData* d = manager.Find(id);
    d->duration = duration < 0 ? 0 : duration;
    if (target) {
        d->target = target->instanceId();
        d->hasTarget = true;
    }
    return TweenHandle(manager, id);
}

// Kinds whose goal is not a plain vector (quaternion, path, shake) pass an empty `to` and fill
// their own fields in the slot afterwards.
TweenHandle MakeTransform(Transform& transform, TweenData::Kind kind, Vector4 to, float duration) {
    TweenManager& manager = ManagerOf(transform);
    TweenHandle handle = Make(manager, kind, duration, &transform);
    manager.Find(handle.id())->endValue = to;
    return handle;
}

TweenHandle MakeValue(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 to, float duration,
                      TweenManager& manager = Tweens::Manager()) {
    TweenHandle handle = Make(manager, TweenData::Kind::Value, duration, nullptr);
    TweenData* d = manager.Find(handle.id());
    d->getter = std::move(getter);
    d->setter = std::move(setter);
    d->endValue = to;
    return handle;
}

// One axis of the world position, through a value tween targeted at the transform.
TweenHandle MoveAxis(Transform& transform, int axis, float to, float duration) {
    // The closures live on in the slot and may outlast the transform, so they hold a Ref: once it
    // is empty the getter gives 0 and the setter does nothing.
    Ref<Transform> ref(transform);
    TweenHandle handle = MakeValue([ref, axis] { return Vector4(ref ? ref->position()[axis] : 0, 0, 0, 0); },
                                   [ref, axis](Vector4 v) {
                                       if (!ref) return;
                                       // The position is read anew on each call and one axis
                                       // replaced, so tweens on different axes can run together.
                                       // At (1, 2, 3), a MoveY value of 5 writes (1, 5, 3).
                                       Vector3 p = ref->position();
                                       p[axis] = v.x;
                                       ref->SetPosition(p);
                                   },
                                   Vector4(to, 0, 0, 0), duration, ManagerOf(transform));
    // MakeValue leaves the tween without a target; setting it here lets Kill and IsTweening find
    // it by transform.
    return handle.SetTarget(transform);
}

TweenHandle MakeShake(Transform& transform, TweenData::Kind kind, float duration, Vector3 strength, int vibrato,
                      float randomness, bool fadeOut) {
    TweenHandle handle = MakeTransform(transform, kind, {}, duration);
    TweenData* d = ManagerOf(transform).Find(handle.id());
    d->shakeStrength = strength;
    d->vibrato = vibrato;
    d->randomness = randomness;
    d->fadeOut = fadeOut;
    // Linear ease keeps the shake's time running evenly from start to end.
    d->ease = Ease::Linear;
    return handle;
}

} // namespace

// A null scene means the active one, which must exist in that case.
TweenManager& Tweens::Manager(Scene* scene) {
    if (!scene) scene = Scene::active();
    return scene->Service<TweenManager>();
}

TweenHandle Tweens::Move(Transform& t, Vector3 to, float duration) { return MakeTransform(t, TweenData::Kind::Position, FromVector(to), duration); }
TweenHandle Tweens::MoveX(Transform& t, float to, float duration) { return MoveAxis(t, 0, to, duration); }
TweenHandle Tweens::MoveY(Transform& t, float to, float duration) { return MoveAxis(t, 1, to, duration); }
TweenHandle Tweens::MoveZ(Transform& t, float to, float duration) { return MoveAxis(t, 2, to, duration); }
TweenHandle Tweens::LocalMove(Transform& t, Vector3 to, float duration) {
    return MakeTransform(t, TweenData::Kind::LocalPosition, FromVector(to), duration);
}
// The angles are stored unreduced and the mode decides how they are read. From 0 to 350 degrees
// about one axis, Fast turns 10 degrees backwards and FastBeyond360 turns 350 forwards.
TweenHandle Tweens::Rotate(Transform& t, Vector3 euler, float duration, RotateMode mode) {
    return MakeTransform(t, TweenData::Kind::Rotation, FromVector(euler), duration).SetRotateMode(mode);
}
TweenHandle Tweens::LocalRotate(Transform& t, Vector3 euler, float duration, RotateMode mode) {
    return MakeTransform(t, TweenData::Kind::LocalRotation, FromVector(euler), duration).SetRotateMode(mode);
}
TweenHandle Tweens::RotateQuaternion(Transform& t, Quaternion rotation, float duration) {
    TweenHandle handle = MakeTransform(t, TweenData::Kind::Quaternion, {}, duration);
    // The goal goes into endRotation as a quaternion, while endValue stays empty for this kind.
    ManagerOf(t).Find(handle.id())->endRotation = rotation;
    return handle;
}
TweenHandle Tweens::LocalRotateQuaternion(Transform& t, Quaternion rotation, float duration) {
    TweenHandle handle = MakeTransform(t, TweenData::Kind::LocalQuaternion, {}, duration);
    ManagerOf(t).Find(handle.id())->endRotation = rotation;
    return handle;
}
TweenHandle Tweens::Scale(Transform& t, Vector3 to, float duration) { return MakeTransform(t, TweenData::Kind::Scale, FromVector(to), duration); }

TweenHandle Tweens::Path(Transform& t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution) {
    TweenHandle handle = MakeTransform(t, TweenData::Kind::Path, {}, duration);
    TweenData* d = ManagerOf(t).Find(handle.id());
    d->waypoints = std::move(waypoints);
    d->pathType = type;
    // At least one sample per segment, so a resolution of 0 or -3 becomes 1.
    d->pathResolution = resolution < 1 ? 1 : resolution;
    return handle;
}

TweenHandle Tweens::ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return MakeShake(t, TweenData::Kind::ShakePosition, duration, strength, vibrato, randomness, fadeOut);
}
TweenHandle Tweens::ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return MakeShake(t, TweenData::Kind::ShakeRotation, duration, strength, vibrato, randomness, fadeOut);
}
TweenHandle Tweens::ShakeScale(Transform& t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return MakeShake(t, TweenData::Kind::ShakeScale, duration, strength, vibrato, randomness, fadeOut);
}

TweenHandle Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration, Scene* scene) {
    // The number travels in x, with the other components 0. An empty getter reads as 0 and an
    // empty setter is skipped, so neither throws bad_function_call.
    return MakeValue([g = std::move(getter)] { return Vector4(g ? g() : 0, 0, 0, 0); },
                     [s = std::move(setter)](Vector4 v) { if (s) s(v.x); }, Vector4(to, 0, 0, 0), duration, Manager(scene));
}
TweenHandle Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float duration,
                       Scene* scene) {
    return MakeValue([g = std::move(getter)] { return g ? FromVector(g()) : Vector4(); },
                     [s = std::move(setter)](Vector4 v) { if (s) s(Vector3(v.x, v.y, v.z)); }, FromVector(to), duration,
                     Manager(scene));
}
TweenHandle Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration, Scene* scene) {
    return MakeValue(
        [g = std::move(getter)] {
            Color c = g ? g() : Color();
            return Vector4(c.r, c.g, c.b, c.a);
        },
        [s = std::move(setter)](Vector4 v) { if (s) s(Color(v.x, v.y, v.z, v.w)); }, Vector4(to.r, to.g, to.b, to.a), duration,
        Manager(scene));
}
// Builds an ordinary Vector3 tween and then marks its three numbers as angles. Passing the same
// scene to Manager again reaches the manager that made the tween.
TweenHandle Tweens::ToAngles(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float duration,
                             RotateMode mode, Scene* scene) {
    TweenHandle handle = To(std::move(getter), std::move(setter), to, duration, scene).SetRotateMode(mode);
    if (TweenData* d = Manager(scene).Find(handle.id())) d->eulerAngles = true;
    return handle;
}

TweenHandle Tweens::Sequence(Scene* scene) {
    // The length starts at 0 because there are no children yet.
    TweenHandle handle = Make(Manager(scene), TweenData::Kind::Sequence, 0, nullptr);
    return handle.SetEase(Ease::Linear);
}

// The delay is stored as the tween's duration and the callback runs on completion. Killing the
// handle early therefore drops the call, unless the kill asks to complete, which runs it at once.
TweenHandle Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale, Scene* scene) {
    TweenHandle handle = Make(Manager(scene), TweenData::Kind::Callback, delay, nullptr);
    return handle.SetIgnoreTimeScale(ignoreTimeScale).OnComplete(std::move(callback));
}

int Tweens::Kill(const Object& target, bool complete) { return Manager().KillTarget(target, complete); }
// Kills as well as completes, unlike TweenManager::Complete, which spares a tween whose auto-kill
// is off.
int Tweens::Complete(const Object& target) { return Manager().KillTarget(target, true); }
bool Tweens::IsTweening(const Object& target) { return Manager().CountTarget(target) > 0; }

} // namespace engine
