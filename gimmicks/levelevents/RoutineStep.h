#pragma once
#include <memory>

#include "game/flow/ManualCoroutine.h"

/// Advances a level event's own routine by one step and drops it once it has ended.
inline void StepRoutine(std::unique_ptr<ManualCoroutine>& routine) {
    if (routine && !routine->MoveNext()) routine.reset();
}
