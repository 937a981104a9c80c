/*
 * Finds the two keys around a time and blends their values and slopes with Hermite weights.
 */
#include "ui/UiCurve.h"

void UiCurve::Key::Reflect(engine::FieldList<Key>& list) {
    list.Field("time", &Key::time).Field("value", &Key::value).Field("inSlope", &Key::inSlope).Field("outSlope", &Key::outSlope);
}

void UiCurve::Reflect(engine::FieldList<UiCurve>& list) { list.Field("keys", &UiCurve::keys); }

UiCurve UiCurve::EaseInOut() { return UiCurve{{{0, 0, 0, 0}, {1, 1, 0, 0}}}; }

UiCurve UiCurve::Constant(float value) { return UiCurve{{{0, value, 0, 0}, {1, value, 0, 0}}}; }

float UiCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The checks above leave a time strictly between the first and last key, so the search stops
    // within the list.
    size_t i = 1;
    while (keys[i].time < time) ++i;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    float t = (time - a.time) / span;
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1;
    float h10 = t3 - 2 * t2 + t;
    float h01 = -2 * t3 + 3 * t2;
    float h11 = t3 - t2;
    // Slopes are per unit of time, hence the factor span. EaseInOut at 0.25 has zero slopes and
    // gives h01 = 0.15625.
    return h00 * a.value + h10 * span * a.outSlope + h01 * b.value + h11 * span * b.inSlope;
}
