/*
 * Spreads the items of one list at a time over helper threads and the calling thread. RunErased
 * publishes a list under the mutex with a new generation number, helpers copy it in Work, and the
 * threads claim items in Drain from one atomic ticket. There is room for a single current list, so
 * calls that reach the helpers must not overlap or nest.
 */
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

void WorkerPool::Drain(int worker, uint32_t generation, Call call, void* fn, int count) {
    for (;;) {
        uint64_t ticket = _ticket.load();
        uint32_t item;
        do {
            if (uint32_t(ticket >> 32) != generation) return;
            item = uint32_t(ticket);
            // With generation 3 and count 2, the ticket's low half goes 0, 1, 2 and stops there,
            // so claims never carry into the generation half.
            if (item >= uint32_t(count)) return;
        } while (!_ticket.compare_exchange_weak(ticket, ticket + 1));
        call(fn, int(item), worker);
        if (_completed.fetch_add(1) + 1 == count) {
            // Taking the mutex keeps this notice from falling between the caller's check of
            // _completed and its sleep, where it would be lost.
            std::lock_guard lock(_mutex);
            _done.notify_one();
        }
    }
}

void WorkerPool::RunErased(int count, Call call, void* fn) {
    if (count <= 0) return;
    if (_workers.empty() || count == 1) {
        for (int item = 0; item < count; ++item) call(fn, item, 0);
        return;
    }
    uint32_t generation;
    {
        std::lock_guard lock(_mutex);
        _call = call;
        _fn = fn;
        _count = count;
        generation = ++_generation;
        _completed.store(0);
        _ticket.store(uint64_t(generation) << 32);
    }
    _wake.notify_all();
    Drain(0, generation, call, fn, count);
    // Only the items are waited for: a helper the system has not woken yet is not needed.
    std::unique_lock lock(_mutex);
    _done.wait(lock, [&] { return _completed.load() == count; });
}

void WorkerPool::Work(int worker) {
    uint32_t seen = 0;
    for (;;) {
        Call call;
        void* fn;
        int count;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stop || _generation != seen; });
            if (_stop) return;
            seen = _generation;
            call = _call;
            fn = _fn;
            count = _count;
        }
        Drain(worker, seen, call, fn, count);
    }
}

} // namespace engine
