#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Tovik::Sdk {

/// A callback list of an SDK: handlers are added and removed by id and called in the order added.
template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds `handler`; returns the id for Remove.
    int Add(Handler handler) {
        int id = _nextId++;
        _handlers.push_back({id, std::move(handler)});
        return id;
    }
    void Remove(int id) {
        _handlers.erase(std::remove_if(_handlers.begin(), _handlers.end(), [id](const Entry& e) { return e.id == id; }),
                        _handlers.end());
    }
    /// Calls every handler; a handler may add or remove handlers while being called.
    void Invoke(Args... args) const {
        auto handlers = _handlers;
        for (auto& entry : handlers) entry.handler(args...);
    }
    bool empty() const { return _handlers.empty(); }
    void Clear() { _handlers.clear(); }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> _handlers;
    int _nextId = 1;
};

} // namespace Tovik::Sdk
