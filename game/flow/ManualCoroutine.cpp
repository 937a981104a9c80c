/*
 * Steps a stack of routines in which the top one runs and those below wait for it. MoveNext pops a
 * finished routine and resumes its parent in the same call, pushes a yielded routine or wait, and
 * returns at a null yield. CoWait and CoWaitAll are ordinary routines on that stack; CoWaitAll
 * gives each of its routines a separate runner.
 */
#include "game/flow/ManualCoroutine.h"

#include "engine/core/Time.h"

using engine::Routine;
using engine::RoutineValue;

ManualCoroutine::ManualCoroutine(Routine routine, bool moveNext) {
    _coroutines.push_back(std::move(routine));
    if (moveNext) MoveNext();
}

ManualCoroutine& ManualCoroutine::operator=(ManualCoroutine&& other) noexcept {
    if (this != &other) {
        // A plain vector assignment would not promise the innermost-first order that Clear keeps.
        Clear();
        _coroutines = std::move(other._coroutines);
    }
    return *this;
}

ManualCoroutine::~ManualCoroutine() {
    Clear();
}

void ManualCoroutine::Clear() noexcept {
    // A nested routine may point into its parent's frame (a parent hands it the address of a
    // local) and its locals' destructors may use that, so frames go innermost first.
    while (!_coroutines.empty()) _coroutines.pop_back();
}

bool ManualCoroutine::MoveNext() {
    while (!_coroutines.empty()) {
        Routine& top = _coroutines.back();
        if (!top) return false;
        if (!top.MoveNext()) {
            _coroutines.pop_back();
            continue;
        }
        RoutineValue& value = top.current();
        switch (value.kind()) {
        case RoutineValue::Kind::Null:
            return true;
        case RoutineValue::Kind::Routine: {
            Routine nested = value.TakeRoutine(); // before push_back, which may move `top`
            _coroutines.push_back(std::move(nested));
            break;
        }
        case RoutineValue::Kind::Int:
            _coroutines.push_back(CoWait(static_cast<float>(value.intValue())));
            break;
        case RoutineValue::Kind::Float:
            _coroutines.push_back(CoWait(value.floatValue()));
            break;
        case RoutineValue::Kind::Other:
            // The loop goes round and steps the same routine again within this frame.
            break;
        }
    }
    return false;
}

Routine ManualCoroutine::CoWait(float duration) {
    float elapsed = 0;
    // With a duration of 1 and deltas of 0.4, the sums 0.4, 0.8 and 1.2 each yield once, and the
    // fourth step ends the wait.
    while (elapsed <= duration) {
        elapsed += engine::Time::deltaTime;
        co_yield nullptr;
    }
}

Routine ManualCoroutine::CoWaitAll(std::vector<Routine> routines) {
    std::vector<std::shared_ptr<ManualCoroutine>> runners;
    runners.reserve(routines.size());
    for (Routine& routine : routines) runners.push_back(std::make_shared<ManualCoroutine>(std::move(routine)));
    co_yield CoWaitAll(std::move(runners));
}

Routine ManualCoroutine::CoWaitAll(std::vector<std::shared_ptr<ManualCoroutine>> runners) {
    for (;;) {
        bool anyBusy = false;
        for (const std::shared_ptr<ManualCoroutine>& runner : runners) {
            // No early exit, so that every runner moves each frame; one that has finished just
            // reports false again.
            if (runner && runner->MoveNext()) anyBusy = true;
        }
        if (!anyBusy) co_return;
        co_yield nullptr;
    }
}
