/*
 * Runs a scene's coroutines and its delayed method calls. Start takes a routine to its first
 * yield, Advance records what that yield waits for, and RunFrame or RunAfterFixedStep resumes it
 * when the wait is over. A routine that yields another one forms a stack within a single Running
 * record, innermost last. Resumed code may start or stop routines, so the loops go by index, move
 * a record out before advancing it and look its slot up again by handle.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"

namespace engine {

namespace {
using MethodTable = std::unordered_map<std::type_index, std::unordered_map<std::string, std::function<void(Component&)>>>;
// A function-local static is built on first use, so methods can be registered during static
// initialization in whatever order the files come.
MethodTable& Methods() {
    static MethodTable table;
    return table;
}
} // namespace

void Scheduler::RegisterMethod(std::type_index type, std::string name, std::function<void(Component&)> call) {
    // Registering the same type and name again replaces the earlier function.
    Methods()[type][std::move(name)] = std::move(call);
}

int Scheduler::Start(Component* owner, Routine routine) {
    // Handles count up from 1, so 0 stands for "nothing started".
    if (!routine || !owner) return 0;
    Running r{_nextHandle++, owner, owner->instanceId(), {}, Wait::Frame, 0, Time::frameCount};
    r.stack.push_back(std::move(routine));
    int handle = r.handle;
    // A routine that ends without waiting is never stored; its handle then simply matches nothing
    // in Stop.
    if (Advance(r)) _routines.push_back(std::move(r));
    return handle;
}

void Scheduler::Stop(int handle) {
    // Also works on the routine now running in RunFrame, which finds no slot with this handle
    // afterwards and discards its moved-out copy.
    std::erase_if(_routines, [handle](const Running& r) { return r.handle == handle; });
}

void Scheduler::StopAll(const Component* owner) {
    std::erase_if(_routines, [owner](const Running& r) { return r.owner == owner; });
}

// Resumes the innermost routine; when one ends, its caller goes on within the same call, so
// nesting costs no extra frame. If an inner routine yields WaitForSeconds of 2 at time 10, `until`
// becomes 12 and both levels stay on the stack.
bool Scheduler::Advance(Running& r) {
    while (!r.stack.empty()) {
        Routine& top = r.stack.back();
        if (!top.MoveNext()) {
            r.stack.pop_back();
            continue;
        }
        RoutineValue& value = top.current();
        switch (value.kind()) {
        case RoutineValue::Kind::Routine: {
            // Taken out before the push, which may reallocate the stack and invalidate `top` and
            // `value`. An empty nested routine is passed over and the outer one resumes at once.
            Routine nested = value.TakeRoutine();
            if (nested) r.stack.push_back(std::move(nested));
            continue;
        }
        case RoutineValue::Kind::Other:
            if (auto* w = value.As<WaitForSeconds>()) {
                r.wait = Wait::Scaled;
                r.until = Time::time + w->seconds;
            } else if (auto* rw = value.As<WaitForSecondsRealtime>()) {
                r.wait = Wait::Realtime;
                r.until = Time::realtimeSinceStartup + rw->seconds;
            } else if (value.As<WaitForFixedUpdate>()) {
                r.wait = Wait::FixedStep;
            } else {
                r.wait = Wait::Frame;
            }
            break;
        default:
            // Yields of the remaining kinds wait for the next frame.
            r.wait = Wait::Frame;
            break;
        }
        r.startFrame = Time::frameCount;
        return true;
    }
    return false;
}

bool Scheduler::OwnerRunnable(const Running& r) const {
    // The id test comes first: `owner` may be followed only while it still resolves.
    return Object::Resolve(r.ownerId) == r.owner && r.owner->gameObject().activeInHierarchy();
}

void Scheduler::RunFrame() {
    // Index loop: a routine may start others, which are appended and wait for the next frame.
    const size_t count = _routines.size();
    // Handles are collected and erased after the loop, so finishing a routine does not shift those
    // still to be visited.
    std::vector<int> finished;
    for (size_t i = 0; i < count && i < _routines.size(); ++i) {
        Running& r = _routines[i];
        // An inactive owner ends its routine here; it is not paused.
        if (!OwnerRunnable(r)) { finished.push_back(r.handle); continue; }
        bool due = false;
        switch (r.wait) {
        // A routine that yielded during frame 41, even in Update just before this, resumes in
        // frame 42.
        case Wait::Frame: due = r.startFrame < Time::frameCount; break;
        case Wait::Scaled: due = Time::time >= r.until; break;
        case Wait::Realtime: due = Time::realtimeSinceStartup >= r.until; break;
        case Wait::FixedStep: due = false; break;
        }
        if (!due) continue;
        int handle = r.handle;
        // Advance may reallocate _routines and leave `r` dangling. Moving leaves the integer
        // handle in the old slot, which is how the slot is found again.
        Running moved = std::move(r);
        bool alive = Advance(moved);
        // Advance may have grown or shrunk the list; find our slot again by handle.
        auto it = std::find_if(_routines.begin(), _routines.end(), [handle](const Running& x) { return x.handle == handle; });
        if (it == _routines.end()) continue; // stopped from inside itself
        *it = std::move(moved);
        if (!alive) finished.push_back(handle);
    }
    if (!finished.empty())
        std::erase_if(_routines, [&](const Running& r) {
            return r.stack.empty() || std::find(finished.begin(), finished.end(), r.handle) != finished.end();
        });

    // Calls added by the methods run below wait for the next frame.
    const size_t callCount = _calls.size();
    for (size_t i = 0; i < callCount && i < _calls.size(); ++i) {
        PendingCall& call = _calls[i];
        // A repeatRate of -2 marks an entry for the erase at the end; -1 is a one-shot call still
        // waiting.
        if (Object::Resolve(call.ownerId) != call.owner) { call.due = -1; call.repeatRate = -2; continue; }
        if (Time::time < call.due) continue;
        Component* owner = call.owner;
        // Copied, because the invoked method may add calls and reallocate _calls.
        std::string method = call.method;
        // Counted from the old due time, not from now, so lateness does not build up: due 5.0 at
        // rate 0.5, run at 5.2, is next due at 5.5.
        if (call.repeatRate > 0) call.due += call.repeatRate;
        else call.repeatRate = -2; // spent
        // For an inactive owner the turn passes without a call: a one-shot is used up, a repeating
        // one keeps its rhythm.
        if (owner->gameObject().activeInHierarchy()) Call(owner, method);
    }
    std::erase_if(_calls, [](const PendingCall& c) { return c.repeatRate == -2; });
}

void Scheduler::RunAfterFixedStep() {
    for (size_t i = 0; i < _routines.size(); ++i) {
        if (_routines[i].wait != Wait::FixedStep || !OwnerRunnable(_routines[i])) continue;
        Running moved = std::move(_routines[i]);
        int handle = moved.handle;
        bool alive = Advance(moved);
        auto it = std::find_if(_routines.begin(), _routines.end(), [handle](const Running& x) { return x.handle == handle; });
        if (it == _routines.end()) continue;
        // A routine that yields WaitForFixedUpdate again returns to its slot, already passed by
        // the loop, and waits for the next step.
        if (alive) *it = std::move(moved);
        else _routines.erase(it);
    }
}

void Scheduler::Invoke(Component* owner, std::string_view method, float delay, float repeatRate) {
    // A rate of zero or less makes a one-shot call.
    _calls.push_back({owner, owner->instanceId(), std::string(method), Time::time + delay, repeatRate > 0 ? repeatRate : -1});
}

void Scheduler::CancelInvoke(const Component* owner, std::string_view method) {
    // An empty name cancels every call of this owner.
    std::erase_if(_calls, [&](const PendingCall& c) { return c.owner == owner && (method.empty() || c.method == method); });
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view method) const {
    return std::any_of(_calls.begin(), _calls.end(), [&](const PendingCall& c) {
        // Spent calls stay listed until RunFrame ends, so a one-shot method asking about itself
        // gets false.
        return c.owner == owner && c.repeatRate != -2 && (method.empty() || c.method == method);
    });
}

void Scheduler::Call(Component* owner, const std::string& method) {
    auto& table = Methods();
    // Looks up the exact runtime class: a method registered for a base class is not found for an
    // object of a derived one.
    auto type = table.find(typeid(*owner));
    if (type != table.end()) {
        auto found = type->second.find(method);
        if (found != type->second.end()) {
            found->second(*owner);
            return;
        }
    }
    Log::Error("Invoke: " + TypeNameOf(typeid(*owner)) + " has no invocable method \"" + method + "\"");
}

void Scheduler::Clear() {
    _routines.clear();
    _calls.clear();
}

} // namespace engine
