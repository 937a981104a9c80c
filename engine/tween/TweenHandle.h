#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenData.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Object;
class TweenManager;

/// A handle to a tween, a sequence or a delayed call. It reads as dead once the tween is killed,
/// has completed (with auto-kill, the default) or its scene is gone; every call on a dead handle
/// does nothing. Settings take effect when made in the frame the tween is created, before its
/// first update; a tween already added to a sequence keeps the timing it had then.
///
/// Callbacks run on the main thread inside the tween update; a callback that refers to a
/// component or object must hold it through a Ref, since the tween may outlive it.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenManager& manager, TweenId id);

    // ---- queries ----
    /// Alive: neither killed, nor completed and auto-killed, nor in a destroyed scene.
    bool IsActive() const { return Data() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;
    bool IsComplete() const;
    /// s, one pass (loops = false) or every pass with the delay (endless loops count once).
    float Duration(bool includeLoops = true) const;
    /// s since creation, the delay included.
    float Elapsed() const;
    int CompletedLoops() const;
    TweenId id() const { return _id; }
    TweenManager* manager() const;

    // ---- settings (chainable) ----
    TweenHandle& SetEase(Ease ease, float overshoot = EaseFunctions::kDefaultOvershoot, float period = 0);
    /// A custom curve from time fraction to value fraction.
    TweenHandle& SetEase(std::function<float(float)> curve);
    /// `loops` passes (−1 forever) of `type`.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// s before the first pass.
    TweenHandle& SetDelay(float seconds);
    /// The target is an offset from the value at the start.
    TweenHandle& SetRelative(bool relative = true);
    /// Plays from the target value to the value the object has when the tween starts.
    TweenHandle& From();
    TweenHandle& SetUpdate(UpdateType type, bool ignoreTimeScale = false);
    /// Runs on real time, ignoring the time scale.
    TweenHandle& SetIgnoreTimeScale(bool ignore = true);
    /// Kills the tween quietly once `object` is destroyed; Tweens::Kill(object) finds it.
    TweenHandle& SetTarget(const Object& object);
    /// Whether the tween is killed when it completes (true by default).
    TweenHandle& SetAutoKill(bool autoKill);
    /// Rotation tweens: the short way (Fast) or the full angles (FastBeyond360).
    TweenHandle& SetRotateMode(RotateMode mode);
    /// Path tweens: turn the object so that its `forwardAxis` (local) points `lookAhead` of the
    /// path's length ahead (0..1), with `up` as the up direction.
    TweenHandle& SetLookAhead(float lookAhead, Vector3 forwardAxis = Vector3::forward, Vector3 up = Vector3::up);
    /// Path tweens: back to the start point at the end.
    TweenHandle& SetClosed(bool closed = true);

    TweenHandle& OnStart(std::function<void()> callback);
    /// After every value applied.
    TweenHandle& OnUpdate(std::function<void()> callback);
    /// At the end of every pass.
    TweenHandle& OnStepComplete(std::function<void()> callback);
    TweenHandle& OnComplete(std::function<void()> callback);
    TweenHandle& OnKill(std::function<void()> callback);

    // ---- sequences (on a handle from Tweens::Sequence) ----
    /// Plays `tween` after everything added so far.
    TweenHandle& Append(TweenHandle tween);
    /// Plays `tween` together with the item added last.
    TweenHandle& Join(TweenHandle tween);
    /// Plays `tween` at `seconds` into the sequence.
    TweenHandle& Insert(float seconds, TweenHandle tween);
    TweenHandle& AppendInterval(float seconds);
    TweenHandle& AppendCallback(std::function<void()> callback);
    TweenHandle& InsertCallback(float seconds, std::function<void()> callback);

    // ---- control ----
    /// Ends the tween; with `complete`, it first jumps to its end and runs its completion.
    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();
    /// Moves to `seconds` since creation (delay included) and applies the value there.
    void Goto(float seconds);

private:
    TweenData* Data() const;
    TweenHandle& AddItem(float at, TweenHandle tween);

    uint32_t _manager = 0;
    TweenId _id;
};

} // namespace engine
