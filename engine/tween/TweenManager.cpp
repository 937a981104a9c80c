/*
 * Holds tweens in reusable slots and moves them through time. The update entry points call
 * Advance, which hands the running tweens of one update type to GotoTime; that turns elapsed time
 * into a pass and a position, starts the tween once its delay is over and has Apply write the
 * value. For a sequence, Apply uses ApplySequence, which calls GotoTime again for the children.
 * Callbacks can kill tweens, so these steps return false once their own tween is dead, and the
 * caller must then stop. Killed slots wait in _dead until the next Advance recycles them.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenCurves.h"

namespace engine {

namespace {

// Handles name their manager by serial, so a handle that outlives its scene reads as dead.
std::vector<TweenManager*>& LiveManagers() {
    // Built on first use, so the list exists whatever order static objects are set up in.
    static std::vector<TweenManager*> managers;
    return managers;
}
// Starts at 1, since 0 in a handle means no manager.
uint32_t g_nextSerial = 1;

Vector4 FromVector(Vector3 v) { return {v.x, v.y, v.z, 0}; }
Vector3 ToVector(Vector4 v) { return {v.x, v.y, v.z}; }

constexpr float kEndTolerance = 1e-5f;  // s

// The cast is unchecked: a tween of a transform kind must have a Transform as its target.
Transform* TransformOf(Object* target) { return static_cast<Transform*>(target); }

bool IsTransformKind(TweenData::Kind kind) {
    return kind != TweenData::Kind::Callback && kind != TweenData::Kind::Value && kind != TweenData::Kind::Sequence;
}

// The value a tween of `kind` reads from its transform when it starts.
Vector4 ReadTransform(TweenData::Kind kind, const Transform& t) {
    // The space read here has to match the one Apply writes for the same kind, such as world for
    // ShakePosition and local for ShakeRotation, or the object would jump at the start. The
    // quaternion kinds fall to the default because StartTween reads their rotation itself.
    switch (kind) {
    case TweenData::Kind::Position:
    case TweenData::Kind::Path:
    case TweenData::Kind::ShakePosition: return FromVector(t.position());
    case TweenData::Kind::LocalPosition: return FromVector(t.localPosition());
    case TweenData::Kind::Scale:
    case TweenData::Kind::ShakeScale: return FromVector(t.localScale());
    case TweenData::Kind::Rotation: return FromVector(t.eulerAngles());
    case TweenData::Kind::LocalRotation:
    case TweenData::Kind::ShakeRotation: return FromVector(t.localEulerAngles());
    default: return {};
    }
}

} // namespace

TweenManager::TweenManager(Scene& scene) : _scene(scene), _serial(g_nextSerial++) {
    LiveManagers().push_back(this);
}

TweenManager::~TweenManager() {
    // Once off the list, this manager is no longer found by FromSerial. Tweens still alive are
    // dropped without running onKill.
    auto& live = LiveManagers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

TweenManager* TweenManager::FromSerial(uint32_t serial) {
    for (TweenManager* m : LiveManagers())
        if (m->_serial == serial) return m;
    return nullptr;
}

// Prefers a recycled slot, which Recycle has reset apart from its generation. Slots are held by
// pointer, so a TweenData* stays valid when a callback creates tweens and _slots grows.
TweenId TweenManager::Create(TweenData::Kind kind) {
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = uint32_t(_slots.size());
        _slots.push_back(std::make_unique<TweenData>());
    }
    TweenData& d = *_slots[index];
    d.alive = true;
    d.kind = kind;
    ++_liveCount;
    return IdOf(index);
}

// A slot is reused by later tweens; the generation tells whether an id still means the one in it
// now.
TweenData* TweenManager::Find(TweenId id) {
    if (id.generation == 0 || id.index >= _slots.size()) return nullptr;
    TweenData* d = _slots[id.index].get();
    return d->alive && d->generation == id.generation ? d : nullptr;
}

// The tween is marked dead before onKill runs, so killing the same id from there finds nothing and
// returns. The slot is only queued in _dead, because GotoTime or Apply further up the stack may
// still hold its pointer, or one of its callbacks may be running. Children die before the
// sequence's own onKill.
void TweenManager::Kill(TweenId id, bool complete) {
    TweenData* d = Find(id);
    if (!d) return;
    if (complete && !d->completed) {
        d->autoKill = false;  // the kill below ends it, whatever Complete would do
        Complete(id);
        // Callbacks run by Complete may have killed the tween already.
        d = Find(id);
        if (!d) return;
    }
    d->alive = false;
    // Generation 0 stays null for every slot.
    if (++d->generation == 0) d->generation = 1;
    --_liveCount;
    _dead.push_back(id.index);
    for (auto& item : d->items)
        if (item.child.generation) Kill(item.child, false);
    if (d->onKill) d->onKill();
}

void TweenManager::Complete(TweenId id) {
    TweenData* d = Find(id);
    if (!d || d->completed) return;
    if (d->loops < 0) {
        // An endless tween completes at the end of the pass it is in.
        float played = std::max(0.0f, d->elapsed - d->delay);
        // With 2 s passes and 5 s played, floor(2.5) + 1 gives 3 passes, so the jump goes to 6 s
        // plus the delay. loops is overwritten, so the tween is no longer endless.
        d->loops = d->duration > 0 ? std::max(1, int(std::floor(played / d->duration)) + 1) : 1;
    }
    // False means that the tween died on the way, leaving nothing to kill.
    if (!GotoTime(d, id, d->TotalDuration())) return;
    if (d->autoKill) Kill(id, false);
}

void TweenManager::Goto(TweenId id, float seconds) {
    TweenData* d = Find(id);
    if (!d) return;
    // A child is kept after completing, since its sequence may play it again.
    if (GotoTime(d, id, seconds) && d->completed && d->autoKill && !d->inSequence) Kill(id, false);
}

int TweenManager::KillTarget(const Object& target, bool complete) {
    int killed = 0;
    const ObjectId targetId = target.instanceId();
    for (uint32_t i = 0; i < _slots.size(); ++i) {
        TweenData& d = *_slots[i];
        // Children are left to the sequence that owns them. CountTarget does count them, so the
        // two results can differ.
        if (!d.alive || !d.hasTarget || d.inSequence || !(d.target == targetId)) continue;
        Kill(IdOf(i), complete);
        ++killed;
    }
    return killed;
}

int TweenManager::CountTarget(const Object& target) const {
    int count = 0;
    for (auto& d : _slots) count += d->alive && d->hasTarget && d->target == target.instanceId();
    return count;
}

void TweenManager::KillAll() {
    // A sequence takes its children with it, so they are skipped here.
    for (uint32_t i = 0; i < _slots.size(); ++i)
        if (_slots[i]->alive && !_slots[i]->inSequence) Kill(IdOf(i), false);
}

void TweenManager::ManualUpdate(float dt, float unscaledDt) { Advance(UpdateType::Manual, dt, unscaledDt); }
// Both steps are equal, so ignoreTimeScale makes no difference to fixed tweens.
void TweenManager::FixedStep(float dt) { Advance(UpdateType::Fixed, dt, dt); }
void TweenManager::PostUpdate() { Advance(UpdateType::Normal, Time::deltaTime, Time::unscaledDeltaTime); }
void TweenManager::PostLateUpdate() { Advance(UpdateType::Late, Time::deltaTime, Time::unscaledDeltaTime); }

// The id is checked even when the callback is empty; that is how Apply notices a setter that
// killed its tween.
bool TweenManager::RunCallback(const std::function<void()>& callback, TweenId id) {
    if (callback) callback();
    return Find(id) != nullptr;
}

// Assigning a fresh TweenData also releases the callbacks and what they captured. The generation
// is carried over so that old ids keep failing in Find.
void TweenManager::Recycle() {
    for (uint32_t index : _dead) {
        TweenData& d = *_slots[index];
        uint32_t generation = d.generation;
        d = TweenData{};
        d.generation = generation;
        _free.push_back(index);
    }
    _dead.clear();
}

void TweenManager::Advance(UpdateType type, float dt, float unscaledDt) {
    Recycle();
    // Tweens created by callbacks during the pass wait for the next one.
    const uint32_t count = uint32_t(_slots.size());
    for (uint32_t i = 0; i < count; ++i) {
        TweenData* d = _slots[i].get();
        if (!d->alive || d->paused || d->inSequence || d->update != type) continue;
        TweenId id = IdOf(i);
        if (!GotoTime(d, id, d->elapsed + (d->ignoreTimeScale ? unscaledDt : dt))) continue;
        if (d->completed && d->autoKill) Kill(id, false);
    }
}

// Sets the tween to an absolute time, forward or back, applies the value once and then reports the
// passes that ended. A completed tween is not killed here; that is left to the caller, which is
// how children of a sequence outlive their end.
bool TweenManager::GotoTime(TweenData* d, TweenId id, float seconds) {
    d->elapsed = seconds;
    if (seconds < d->delay) {
        // A sequence running backwards puts its children back at their start.
        if (d->started && d->inSequence) {
            d->completed = false;
            return Apply(d, id, 0, 0);
        }
        return true;
    }
    if (!d->started && !StartTween(d, id)) return false;
    const float t = seconds - d->delay;
    int loop = 0;
    float position = d->duration;
    bool finished = false;
    if (d->duration <= 0) {
        // With no length to divide by, the tween goes straight to the end of its last pass, and an
        // endless one finishes too.
        loop = d->loops > 0 ? d->loops - 1 : 0;
        finished = true;
    } else {
        // Frame times summed in floats fall a hair short of exact ends; a pass that is within
        // kEndTolerance of its end counts as ended, so a 1 s tween ends on the 60th 1/60 s frame.
        loop = int(std::floor((t + kEndTolerance) / d->duration));
        // The tolerance can move to the next pass a little early: with 1 s passes, t = 0.999995
        // gives loop 1 and a position of -0.000005, which is raised to 0.
        position = std::max(0.0f, t - float(loop) * d->duration);
        // Beyond the last pass the tween holds its end: with 3 passes of 1 s, t = 3 gives loop 3,
        // which becomes loop 2 at position 1.
        if (d->loops >= 0 && loop >= d->loops) {
            loop = d->loops - 1;
            position = d->duration;
            finished = true;
        }
    }
    if (!Apply(d, id, loop, position)) return false;
    // Moving back lowers the count, so passes played again report again. A jump forward over
    // several passes runs the callback once for each: from 0 reported to the middle of loop 2
    // makes two calls.
    d->reportedLoops = std::min(d->reportedLoops, loop + (finished ? 1 : 0));
    while (d->reportedLoops < loop + (finished ? 1 : 0)) {
        ++d->reportedLoops;
        if (!RunCallback(d->onStepComplete, id)) return false;
    }
    if (!finished) {
        d->completed = false;
        return true;
    }
    // A finished tween that is kept can be applied again without a second onComplete; moving it
    // back clears the flag and allows another.
    if (!d->completed) {
        d->completed = true;
        return RunCallback(d->onComplete, id);
    }
    return true;
}

// Runs when the delay is over, so the tween begins from the value the object has then, not the one
// it had at creation. Transform kinds need their target set by this point.
bool TweenManager::StartTween(TweenData* d, TweenId id) {
    d->started = true;
    Object* target = d->hasTarget ? Object::Resolve(d->target) : nullptr;
    if (d->hasTarget && !target) {
        Kill(id, false);
        return false;
    }
    Vector4 current;
    if (d->kind == TweenData::Kind::Value && d->getter) current = d->getter();
    else if (IsTransformKind(d->kind)) current = ReadTransform(d->kind, *TransformOf(target));

    switch (d->kind) {
    case TweenData::Kind::Quaternion:
    case TweenData::Kind::LocalQuaternion: {
        Transform& t = *TransformOf(target);
        Quaternion now = d->kind == TweenData::Kind::Quaternion ? t.rotation() : t.localRotation();
        Quaternion given = d->endRotation;
        // Multiplying on the right makes the relative turn act about the object's own axes.
        if (d->relative) given = now * given;
        d->startRotation = d->from ? given : now;
        d->endRotation = d->from ? now : given;
        break;
    }
    case TweenData::Kind::Path: TweenCurves::BuildPath(*d, ToVector(current)); d->startValue = current; break;
    case TweenData::Kind::ShakePosition:
    case TweenData::Kind::ShakeRotation:
    case TweenData::Kind::ShakeScale: TweenCurves::BuildShake(*d); d->startValue = current; break;
    case TweenData::Kind::Callback:
    case TweenData::Kind::Sequence: break;
    default: {
        // With a current value of 5 and a given 3, relative runs from 5 to 8, and adding From
        // swaps the ends to run from 8 to 5.
        Vector4 given = d->relative ? current + d->endValue : d->endValue;
        d->startValue = d->from ? given : current;
        d->endValue = d->from ? current : given;
        d->change = d->endValue - d->startValue;
        bool angles = d->kind == TweenData::Kind::Rotation || d->kind == TweenData::Kind::LocalRotation || d->eulerAngles;
        // The short way replaces the plain difference: from 350 to 10 degrees the change is +20,
        // not -340. Apply works from startValue and change, so endValue need not agree with them.
        if (angles && d->rotateMode == RotateMode::Fast)
            for (int i = 0; i < 3; ++i) d->change[i] = Mathf::DeltaAngle(d->startValue[i], d->endValue[i]);
        break;
    }
    }
    return RunCallback(d->onStart, id);
}

bool TweenManager::Apply(TweenData* d, TweenId id, int loop, float position) {
    Object* target = nullptr;
    if (d->hasTarget) {
        target = Object::Resolve(d->target);
        if (!target) {
            Kill(id, false);  // the target is gone: the tween ends quietly
            return false;
        }
    }
    // A tween without length is applied at its end.
    float fraction = d->duration > 0 ? position / d->duration : 1.0f;
    // Odd yoyo passes run back: a quarter of the way into loop 1 the fraction is 0.75. It is
    // turned before easing, so the way back retraces the way out.
    const bool backwards = d->loopType == LoopType::Yoyo && (loop & 1);
    if (backwards) fraction = 1 - fraction;
    const float eased = d->customEase ? d->customEase(fraction) : EaseFunctions::Evaluate(d->ease, fraction, d->overshoot, d->period);
    // Incremental adds one whole change per earlier pass: at loop 2 with eased 0.5, k is 2.5. Only
    // the cases that write `value` build up like this.
    const float k = eased + (d->loopType == LoopType::Incremental ? float(loop) : 0.0f);
    Transform* t = IsTransformKind(d->kind) ? TransformOf(target) : nullptr;
    const Vector4 value = d->startValue + d->change * k;

    switch (d->kind) {
    case TweenData::Kind::Callback: break;
    case TweenData::Kind::Value:
        if (d->setter) d->setter(value);
        break;
    case TweenData::Kind::Position: t->SetPosition(ToVector(value)); break;
    case TweenData::Kind::LocalPosition: t->SetLocalPosition(ToVector(value)); break;
    case TweenData::Kind::Scale: t->SetLocalScale(ToVector(value)); break;
    case TweenData::Kind::Rotation: t->SetRotation(Quaternion::Euler(ToVector(value))); break;
    case TweenData::Kind::LocalRotation: t->SetLocalRotation(Quaternion::Euler(ToVector(value))); break;
    case TweenData::Kind::Quaternion: t->SetRotation(Quaternion::SlerpUnclamped(d->startRotation, d->endRotation, eased)); break;
    case TweenData::Kind::LocalQuaternion: t->SetLocalRotation(Quaternion::SlerpUnclamped(d->startRotation, d->endRotation, eased)); break;
    case TweenData::Kind::Path: {
        Vector3 point = TweenCurves::PathPoint(*d, eased);
        if (d->lookAhead) {
            float aheadAt = eased + d->lookAheadFraction;
            Vector3 ahead = TweenCurves::PathPoint(*d, aheadAt);
            Vector3 dir = ahead - point;
            // At the open end, keep looking the way the last stretch ran.
            if (dir.sqrMagnitude() < 1e-10f) dir = point - TweenCurves::PathPoint(*d, eased - d->lookAheadFraction);
            // If there is still no direction, as on a path of zero length, only the position is
            // set and the rotation stays as it was.
            if (dir.sqrMagnitude() > 1e-10f) {
                Vector3 forward = dir.normalized();
                // Travelling along the up direction itself leaves the roll undefined: take the up
                // that keeps the object's side toward the camera (−z) as it was on level stretches.
                Vector3 up = d->lookUp;
                if (Vector3::Cross(forward, up).sqrMagnitude() <= 1e-8f) {
                    up = Vector3::Cross(forward, Vector3::forward);
                    // Reached when the path and lookUp both run along z, so that the cross product
                    // above vanishes as well.
                    if (up.sqrMagnitude() <= 1e-8f) up = Vector3::back;
                }
                Quaternion face = Quaternion::LookRotation(forward, up);
                // The right-hand turn brings the chosen local axis onto +z, the axis that
                // LookRotation points along the path.
                t->SetPositionAndRotation(point, face * Quaternion::FromToRotation(d->lookForwardAxis, Vector3::forward));
                break;
            }
        }
        t->SetPosition(point);
        break;
    }
    case TweenData::Kind::ShakePosition: t->SetPosition(ToVector(d->startValue) + TweenCurves::ShakeOffset(*d, eased)); break;
    case TweenData::Kind::ShakeRotation:
        t->SetLocalRotation(Quaternion::Euler(ToVector(d->startValue) + TweenCurves::ShakeOffset(*d, eased)));
        break;
    case TweenData::Kind::ShakeScale: t->SetLocalScale(ToVector(d->startValue) + TweenCurves::ShakeOffset(*d, eased)); break;
    case TweenData::Kind::Sequence: {
        // Taken from the uneased fraction: a sequence plays at even speed and its children apply
        // their own eases.
        const float time = fraction * d->duration;
        if (loop != d->sequenceLoop) {
            // Finish the pass that ended, then begin the new one from its start.
            const bool wasBackwards = d->loopType == LoopType::Yoyo && (d->sequenceLoop & 1);
            if (!ApplySequence(d, id, d->sequencePosition, wasBackwards ? 0 : d->duration)) return false;
            // ApplySequence leaves out its lower bound, so starting from -1 lets callbacks at 0
            // run again in a restarted pass. A yoyo turns round where it stands, at the duration
            // or at 0, and does not repeat a callback lying there.
            d->sequencePosition = d->loopType == LoopType::Yoyo ? (backwards ? d->duration : 0) : -1;
            d->sequenceLoop = loop;
        }
        if (!ApplySequence(d, id, d->sequencePosition, time)) return false;
        d->sequencePosition = time;
        break;
    }
    }
    return RunCallback(d->onUpdate, id);
}

// Moves the sequence from one time to another within a pass, running callbacks and setting
// children in item order. Returns false once the sequence itself is dead.
bool TweenManager::ApplySequence(TweenData* d, TweenId id, float from, float to) {
    const size_t n = d->items.size();
    const bool forward = to >= from;
    for (size_t k = 0; k < n; ++k) {
        // Backwards, later items are undone first.
        TweenData::SequenceItem& item = d->items[forward ? k : n - 1 - k];
        if (item.child.generation == 0) {
            // Leaving out `from` and including `to` runs a callback once across neighbouring
            // steps: one at 0.5 runs in the step from 0.4 to 0.5 and not in the one from 0.5 to
            // 0.6. Backward steps run none.
            if (forward && item.at > from && item.at <= to && item.callback) {
                std::function<void()> call = item.callback;  // the call may kill the sequence
                call();
                if (!Find(id)) return false;
            }
            continue;
        }
        TweenData* child = Find(item.child);
        if (!child) continue;
        // A child not reached yet stays unstarted, so it reads its start value when its turn
        // comes, after earlier items have moved the object.
        if (to < item.at && !child->started) continue;
        // Started children are set on each step, even past their end; a time before their begin
        // puts them back at their start. The result is ignored because a dead child does not stop
        // the sequence, while the check that follows is for the sequence.
        GotoTime(child, item.child, to - item.at);
        if (!Find(id)) return false;
    }
    return true;
}

} // namespace engine
