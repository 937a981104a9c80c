#pragma once
#include <string>

/// `value` when it is a number of 0 or more; otherwise 0, after an error naming the component
/// ("[BlinkMaterial] Lamp: blinkInterval must be 0 or more, not -1; using 0").
float NonNegativeOrZero(float value, const char* component, const std::string& object, const char* field);
