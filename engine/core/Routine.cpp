/*
 * Refuses every restart by throwing, whatever state the routine is in.
 */
#include "engine/core/Routine.h"

#include "engine/core/NotSupportedError.h"

namespace engine {

void Routine::Reset() {
    throw NotSupportedError("Routine.Reset: a routine cannot be restarted");
}

} // namespace engine
