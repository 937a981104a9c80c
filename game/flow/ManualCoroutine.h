#pragma once
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

/// Runs a routine, and every routine it starts, on an explicit stack that its owner advances
/// once per frame from its own per-frame code. What the running routine yields decides what
/// happens next: nullptr waits for the next frame; an int32_t or float waits that many seconds
/// of scaled frame time; a Routine runs to its end first (starting in the same frame); any other
/// value is ignored. Deep chains of nested routines cost stack entries, not call-stack depth.
/// Main thread only.
class ManualCoroutine {
public:
    /// Takes ownership of `routine` and, when `moveNext` is true, takes its first step at once, so
    /// the routine runs up to its first wait inside this call. An error raised by that first step
    /// propagates out of the constructor. A null routine gives a runner that is stuck from the start.
    explicit ManualCoroutine(engine::Routine routine, bool moveNext = true);
    ManualCoroutine(ManualCoroutine&& other) noexcept = default;
    ManualCoroutine& operator=(ManualCoroutine&& other) noexcept;
    ManualCoroutine(const ManualCoroutine&) = delete;
    ManualCoroutine& operator=(const ManualCoroutine&) = delete;
    /// Drops every routine still on the stack, innermost first.
    ~ManualCoroutine();

    /// Advances by one frame. True while the runner waits and must be advanced on a later frame;
    /// false once the stack is empty, and on every call while the routine on top is null (stuck).
    /// An error raised inside a routine propagates out with the stack unchanged; the failing
    /// routine has ended, so the next call pops it and resumes the routine below it.
    bool MoveNext();

    /// A routine that waits `duration` seconds of scaled frame time. Its first step already counts
    /// the delta of the frame it starts in; it ends at the first step at which the summed deltas
    /// exceed `duration`. 0 waits exactly one frame; a negative duration does not wait.
    static engine::Routine CoWait(float duration);

    /// A routine that runs all `routines` side by side, each in a runner of its own (given its
    /// first step at its first step), and ends when all have ended. Finishes at once for an empty list.
    static engine::Routine CoWaitAll(std::vector<engine::Routine> routines);

    /// A routine that advances every runner of `runners` once per step, in list order, and ends
    /// when all of them report false. It shares ownership of the runners, so they outlive it
    /// however long the caller keeps its own references; a null entry counts as finished. An
    /// error in one runner ends that step: later runners are not advanced in it.
    static engine::Routine CoWaitAll(std::vector<std::shared_ptr<ManualCoroutine>> runners);

private:
    void Clear() noexcept;

    std::vector<engine::Routine> _coroutines;
};
