#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

/// A fixed-capacity binary heap in an array: root at 0, the children of i at 2i + 1 and 2i + 2.
/// The item for which Compare is smallest comes out first. Order comes from a comparer (negative,
/// zero or positive like a three-way compare) or from T's own `<` (type 1 smallest first, 0 largest).
///
/// Misuse is reported, not undefined: a capacity below 1 makes an empty queue that takes nothing,
/// pushing into a full queue is refused, and Pop or Peek on an empty queue return T{}; each logs an error.
template <class T>
class PriorityQueue {
public:
    using Comparer = std::function<int(const T&, const T&)>;

    PriorityQueue(int maxSize, Comparer comparer) : _comparer(std::move(comparer)) { Allocate(maxSize); }
    PriorityQueue(int maxSize, int type) : _type(type) { Allocate(maxSize); }

    int Compare(const T& x, const T& y) const {
        if (_comparer) return _comparer(x, y);
        if constexpr (requires(const T& l, const T& r) { l < r; }) {
            const T& a = _type == 1 ? x : y;
            const T& b = _type == 1 ? y : x;
            return a < b ? -1 : (b < a ? 1 : 0);
        } else {
            return 0;  // no natural order: a queue of such items needs a comparer
        }
    }

    /// Adds x; false (logged) when the queue is full.
    bool Push(const T& x) {
        if (_sz >= int(_heap.size())) {
            engine::Log::Error("[PriorityQueue.Push] queue is full (" + std::to_string(_heap.size()) + " items)");
            return false;
        }
        int i = _sz++;
        _count = _sz;
        while (i > 0) {
            int parent = (i - 1) / 2;
            if (Compare(_heap[size_t(parent)], x) <= 0) break;
            _heap[size_t(i)] = _heap[size_t(parent)];
            i = parent;
        }
        _heap[size_t(i)] = x;
        return true;
    }

    /// Removes and returns the first item; T{} (logged) when empty.
    T Pop() {
        if (_sz <= 0) {
            engine::Log::Error("[PriorityQueue.Pop] queue is empty");
            return T{};
        }
        --_sz;
        _count = _sz;
        T result = _heap[0];
        T last = _heap[size_t(_sz)];
        int h = 0;
        int i = 1;
        while (_sz > 1 && i < _sz) {
            if (i + 1 < _sz && Compare(_heap[size_t(i + 1)], _heap[size_t(i)]) < 0) ++i;
            if (Compare(_heap[size_t(i)], last) >= 0) break;
            _heap[size_t(h)] = _heap[size_t(i)];
            h = i;
            i = 2 * i + 1;
        }
        if (_sz > 0) _heap[size_t(h)] = last;
        return result;
    }

    /// The first item without removing it; T{} (logged) when empty.
    T Peek() const {
        if (_sz <= 0) {
            engine::Log::Error("[PriorityQueue.Peek] queue is empty");
            return T{};
        }
        return _heap[0];
    }

    int Count() const { return _count; }
    int Capacity() const { return int(_heap.size()); }

    bool Contains(const T& x) const {
        for (int i = 0; i < _sz; ++i)
            if (_heap[size_t(i)] == x) return true;
        return false;
    }

    void Clear() {
        while (Count() > 0) Pop();
    }

    /// The stored items in pop order. The queue is emptied into the list and filled again from it,
    /// so afterwards it holds the same items; nothing is lost even if the caller stops reading early.
    std::vector<T> GetEnumerator() {
        std::vector<T> ordered;
        ordered.reserve(size_t(_sz));
        while (Count() > 0) ordered.push_back(Pop());
        for (const T& item : ordered) Push(item);
        return ordered;
    }

    /// The items sorted in pop order; the queue keeps them.
    std::vector<T> ToArray() { return GetEnumerator(); }

private:
    void Allocate(int maxSize) {
        if (maxSize < 1) {
            engine::Log::Error("[PriorityQueue] capacity " + std::to_string(maxSize) + " is below 1; the queue takes nothing");
            maxSize = 0;
        }
        _heap.resize(size_t(maxSize));
    }

    Comparer _comparer;
    int _type = 1;
    std::vector<T> _heap;
    int _sz = 0;
    int _count = 0;
};
