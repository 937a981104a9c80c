/*
 * Passes settings, queries and control calls on to the tween that a handle names. A handle holds a
 * manager serial and a slot id instead of pointers, and both are looked up again on each use, so a
 * dead tween or manager gives null and the call has no effect. Setters write fields of TweenData
 * that TweenManager reads when it starts or updates the tween. The sequence calls add items and
 * keep the sequence's duration equal to its end.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenManager.h"

namespace engine {

TweenHandle::TweenHandle(TweenManager& manager, TweenId id) : _manager(manager.serial()), _id(id) {}

// Serial 0 marks a default-made handle; managers are numbered from 1.
TweenManager* TweenHandle::manager() const { return _manager ? TweenManager::FromSerial(_manager) : nullptr; }

TweenData* TweenHandle::Data() const {
    TweenManager* m = manager();
    return m ? m->Find(_id) : nullptr;
}

bool TweenHandle::IsPlaying() const {
    TweenData* d = Data();
    // A tween still waiting out its delay counts as playing.
    return d && !d->paused && !d->completed;
}

bool TweenHandle::IsComplete() const {
    TweenData* d = Data();
    return d && d->completed;
}

float TweenHandle::Duration(bool includeLoops) const {
    TweenData* d = Data();
    if (!d) return 0;
    return includeLoops ? d->TotalDuration() : d->duration;
}

float TweenHandle::Elapsed() const {
    TweenData* d = Data();
    return d ? d->elapsed : 0;
}

int TweenHandle::CompletedLoops() const {
    TweenData* d = Data();
    return d ? d->reportedLoops : 0;
}

// Leaves out the last semicolon, which the place of use supplies. Assignments in `statement` are
// joined by semicolons, because a comma outside parentheses would split it into two macro
// arguments.
#define TWEEN_SET(statement)          \
    if (TweenData* d = Data()) {      \
        statement;                    \
    }                                 \
    return *this

TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot, float period) {
    // Apply prefers customEase whenever it is set, so choosing a named ease has to clear it.
    TWEEN_SET(d->ease = ease; d->overshoot = overshoot; d->period = period; d->customEase = nullptr);
}
TweenHandle& TweenHandle::SetEase(std::function<float(float)> curve) { TWEEN_SET(d->customEase = std::move(curve)); }
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    // Any negative count becomes -1, the mark for endless, and 0 becomes one pass.
    TWEEN_SET(d->loops = loops < 0 ? -1 : std::max(loops, 1); d->loopType = type);
}
TweenHandle& TweenHandle::SetDelay(float seconds) { TWEEN_SET(d->delay = std::max(0.0f, seconds)); }
// StartTween reads `relative` and `from` once to settle the end values, so changing either after
// the start has no effect.
TweenHandle& TweenHandle::SetRelative(bool relative) { TWEEN_SET(d->relative = relative); }
TweenHandle& TweenHandle::From() { TWEEN_SET(d->from = true); }
TweenHandle& TweenHandle::SetUpdate(UpdateType type, bool ignoreTimeScale) {
    TWEEN_SET(d->update = type; d->ignoreTimeScale = ignoreTimeScale);
}
TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) { TWEEN_SET(d->ignoreTimeScale = ignore); }
TweenHandle& TweenHandle::SetTarget(const Object& object) { TWEEN_SET(d->target = object.instanceId(); d->hasTarget = true); }
TweenHandle& TweenHandle::SetAutoKill(bool autoKill) { TWEEN_SET(d->autoKill = autoKill); }
TweenHandle& TweenHandle::SetRotateMode(RotateMode mode) { TWEEN_SET(d->rotateMode = mode); }
TweenHandle& TweenHandle::SetLookAhead(float lookAhead, Vector3 forwardAxis, Vector3 up) {
    // A distance of zero would leave no direction to look in, hence the small minimum. A zero axis
    // has no direction to normalize and becomes forward.
    TWEEN_SET(d->lookAhead = true; d->lookAheadFraction = std::max(lookAhead, 0.0001f);
              d->lookForwardAxis = forwardAxis.sqrMagnitude() > 0 ? forwardAxis.normalized() : Vector3::forward; d->lookUp = up);
}
TweenHandle& TweenHandle::SetClosed(bool closed) { TWEEN_SET(d->pathClosed = closed); }
TweenHandle& TweenHandle::OnStart(std::function<void()> callback) { TWEEN_SET(d->onStart = std::move(callback)); }
TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) { TWEEN_SET(d->onUpdate = std::move(callback)); }
TweenHandle& TweenHandle::OnStepComplete(std::function<void()> callback) { TWEEN_SET(d->onStepComplete = std::move(callback)); }
TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) { TWEEN_SET(d->onComplete = std::move(callback)); }
TweenHandle& TweenHandle::OnKill(std::function<void()> callback) { TWEEN_SET(d->onKill = std::move(callback)); }

#undef TWEEN_SET

// Hands the child over to the sequence: with inSequence set, Advance skips it and ApplySequence
// moves it. The child's length is read here, so its delay and loops must be set before. Appending
// a 1 s tween and then a 2 s one with a 0.5 s delay places them at 0 and 1 and makes the sequence
// 3.5 s long.
TweenHandle& TweenHandle::AddItem(float at, TweenHandle tween) {
    TweenData* d = Data();
    if (!d) return *this;
    if (d->kind != TweenData::Kind::Sequence) {
        Log::Error("[TweenHandle.Append] only a sequence takes other tweens");
        return *this;
    }
    TweenData* child = tween.Data();
    // The null test comes first because later ones read through child. Items store only a TweenId,
    // which the sequence looks up in its own manager, so the child must belong to the same one.
    if (!child || tween._manager != _manager || tween._id == _id || child->inSequence || child->started) {
        Log::Error("[TweenHandle.Append] the tween is dead, started, in another scene or already in a sequence");
        return *this;
    }
    child->inSequence = true;
    at = std::max(0.0f, at);
    d->items.push_back({at, tween._id, nullptr});
    d->lastItemAt = at;
    d->sequenceEnd = std::max(d->sequenceEnd, at + child->TotalDuration());
    d->duration = d->sequenceEnd;
    return *this;
}

TweenHandle& TweenHandle::Append(TweenHandle tween) {
    TweenData* d = Data();
    // The 0 for a dead handle is never used, as AddItem returns before reading it.
    return AddItem(d ? d->sequenceEnd : 0, tween);
}

TweenHandle& TweenHandle::Join(TweenHandle tween) {
    TweenData* d = Data();
    // lastItemAt is set by AddItem alone; intervals and callbacks leave it where it was.
    return AddItem(d ? d->lastItemAt : 0, tween);
}

TweenHandle& TweenHandle::Insert(float seconds, TweenHandle tween) { return AddItem(seconds, tween); }

TweenHandle& TweenHandle::AppendInterval(float seconds) {
    if (TweenData* d = Data(); d && d->kind == TweenData::Kind::Sequence) {
        // No item is stored for a gap; moving the end is enough to make the next Append start
        // later.
        d->sequenceEnd += std::max(0.0f, seconds);
        d->duration = d->sequenceEnd;
    }
    return *this;
}

TweenHandle& TweenHandle::AppendCallback(std::function<void()> callback) {
    TweenData* d = Data();
    return InsertCallback(d ? d->sequenceEnd : 0, std::move(callback));
}

TweenHandle& TweenHandle::InsertCallback(float seconds, std::function<void()> callback) {
    if (TweenData* d = Data(); d && d->kind == TweenData::Kind::Sequence) {
        // The null id is what tells ApplySequence that this item is a callback. One placed past
        // the end lengthens the sequence so that it is still reached.
        d->items.push_back({std::max(0.0f, seconds), TweenId{}, std::move(callback)});
        d->sequenceEnd = std::max(d->sequenceEnd, seconds);
        d->duration = d->sequenceEnd;
    }
    return *this;
}

void TweenHandle::Kill(bool complete) {
    // Kill, Complete and Goto go through the manager because they can run callbacks and end the
    // tween; Pause and Play just change a flag.
    if (TweenManager* m = manager()) m->Kill(_id, complete);
}

void TweenHandle::Complete() {
    if (TweenManager* m = manager()) m->Complete(_id);
}

void TweenHandle::Pause() {
    if (TweenData* d = Data()) d->paused = true;
}

void TweenHandle::Play() {
    // elapsed is left alone, so the tween goes on from where it stopped.
    if (TweenData* d = Data()) d->paused = false;
}

void TweenHandle::Goto(float seconds) {
    if (TweenManager* m = manager()) m->Goto(_id, seconds);
}

} // namespace engine
