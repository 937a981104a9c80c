/*
 * Keeps one process-wide task queue, guarded by a mutex, that any thread can fill and the main
 * thread drains in batches. The same lock guards the recorded main-thread id.
 */
#include "engine/app/MainThread.h"

#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
    // Until BindToCurrentThread is called, this is whichever thread first touched the queue.
    std::thread::id mainThread = std::this_thread::get_id();
};
Queue& TheQueue() {
    static Queue queue;
    return queue;
}
} // namespace

void MainThread::Post(std::function<void()> task) {
    if (!task) return;
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.tasks.push_back(std::move(task));
}

size_t MainThread::RunPending() {
    Queue& q = TheQueue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        // Taking the whole batch lets tasks run without the lock, so a task may itself call Post;
        // its new task lands in the emptied queue.
        batch.swap(q.tasks);
    }
    for (auto& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error(std::string("[MainThread] A posted task failed: ") + e.what());
        }
    }
    return batch.size();
}

size_t MainThread::pendingCount() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.tasks.size();
}

void MainThread::Clear() {
    Queue& q = TheQueue();
    // Declared before the lock so it is destroyed after the unlock: destructors of captured
    // objects then run without the mutex held.
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(q.mutex);
    dropped.swap(q.tasks);
}

void MainThread::BindToCurrentThread() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.mainThread = std::this_thread::get_id();
}

bool MainThread::IsCurrent() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.mainThread == std::this_thread::get_id();
}

} // namespace engine
