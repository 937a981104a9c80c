#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// A fixed set of threads that work through one list of items at a time. The caller takes part as
/// worker 0, so a pool of one thread runs everything on the caller.
class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return int(_workers.size()) + 1; }

    /// Runs task(item, worker) for every item in [0, count) and returns once all are done. Items
    /// are taken in turn by whichever thread is free; `worker` (0 .. threads() - 1) names the thread,
    /// so a task may keep scratch state per worker.
    template <class Task>
    void Run(int count, Task&& task) {
        struct Thunk {
            static void Call(void* fn, int item, int worker) { (*static_cast<Task*>(fn))(item, worker); }
        };
        RunErased(count, &Thunk::Call, &task);
    }

private:
    using Call = void (*)(void* fn, int item, int worker);
    void RunErased(int count, Call call, void* fn);
    void Work(int worker);
    /// Takes items of list `generation` until none is left; a thread that wakes late for a list
    /// already done finds its generation gone and takes nothing.
    void Drain(int worker, uint32_t generation, Call call, void* fn, int count);

    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    uint32_t _generation = 0;  ///< bumped for every list handed out
    bool _stop = false;
    Call _call = nullptr;
    void* _fn = nullptr;
    int _count = 0;
    std::atomic<uint64_t> _ticket{0};  ///< generation << 32 | next item
    std::atomic<int> _completed{0};    ///< items of the current list done
};

} // namespace engine
