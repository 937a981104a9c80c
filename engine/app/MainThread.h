#pragma once
#include <cstddef>
#include <functional>

namespace engine {

/// Hands work from other threads to the main thread: worker threads (analytics, async resource
/// loads) Post a task, and the Application runs the queue once per frame, after Update.
class MainThread {
public:
    /// Queues `task` for the main thread. Safe from any thread.
    static void Post(std::function<void()> task);
    /// Runs the tasks queued before this call, in order; tasks they post wait for the next call.
    /// A task that throws is logged and the others still run. Returns how many ran. Main thread only.
    static size_t RunPending();
    /// Tasks waiting. Safe from any thread.
    static size_t pendingCount();
    /// Drops every queued task without running it (a new Application, tests).
    static void Clear();

    /// Makes the calling thread the main thread (the Application does this when created).
    static void BindToCurrentThread();
    /// Whether the caller is the main thread.
    static bool IsCurrent();
};

} // namespace engine
