#include "engine/physics/bullet/WorkerPool.h"

#include <algorithm>

namespace engine {

WorkerPool::WorkerPool(int threads) {
    for (int w = 1; w < std::max(1, threads); ++w) _workers.emplace_back([this, w] { Work(w); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    for (std::thread& t : _workers) t.join();
}

void WorkerPool::Drain(int worker) {
    for (int item = _next.fetch_add(1, std::memory_order_relaxed); item < _count; item = _next.fetch_add(1, std::memory_order_relaxed))
        _call(_fn, item, worker);
}

void WorkerPool::RunErased(int count, Call call, void* fn) {
    if (count <= 0) return;
    if (_workers.empty() || count == 1) {
        for (int item = 0; item < count; ++item) call(fn, item, 0);
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _call = call;
        _fn = fn;
        _count = count;
        _next.store(0, std::memory_order_relaxed);
        _busy = int(_workers.size());
        ++_generation;
    }
    _wake.notify_all();
    Drain(0);
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _busy == 0; });
}

void WorkerPool::Work(int worker) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stop || _generation != seen; });
            if (_stop) return;
            seen = _generation;
        }
        Drain(worker);
        {
            std::lock_guard lock(_mutex);
            if (--_busy > 0) continue;
        }
        _done.notify_one();
    }
}

} // namespace engine
