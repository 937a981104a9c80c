/*
 * Replaces an unusable float setting with 0 and logs the value it had.
 */
#include "effects/FieldChecks.h"

#include <cmath>

#include "engine/core/Log.h"

float NonNegativeOrZero(float value, const char* component, const std::string& object, const char* field) {
    // Infinity would pass the comparison alone, hence the finite test.
    if (std::isfinite(value) && value >= 0) return value;
    engine::Log::Error(std::string("[") + component + "] " + object + ": " + field + " must be 0 or more, not " + std::to_string(value) +
                       "; using 0");
    return 0;
}
