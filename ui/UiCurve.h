#pragma once
#include <vector>

#include "engine/reflect/TypeRegistry.h"

/// A curve over keys with values and slopes, evaluated by cubic Hermite pieces between keys and
/// held constant outside them. Templates write it as
/// {"keys": [{"time": 0, "value": 0, "inSlope": 0, "outSlope": 0}, ...]}.
struct UiCurve {
    struct Key {
        float time = 0;
        float value = 0;
        float inSlope = 0;
        float outSlope = 0;
        static void Reflect(engine::FieldList<Key>& list);
    };

    /// Keys in increasing time.
    std::vector<Key> keys;

    /// 3t² − 2t³ from (0, 0) to (1, 1), flat at both ends.
    static UiCurve EaseInOut();
    /// The value `value` everywhere.
    static UiCurve Constant(float value);

    /// The curve's value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;

    static void Reflect(engine::FieldList<UiCurve>& list);
};
