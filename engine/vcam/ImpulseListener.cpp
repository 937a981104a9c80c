/*
 * Turns the scene's live impulses into a camera offset and a small rotation. While maxAmplitude is
 * positive, a budget from 0 to 1 limits how strongly new impulses are felt. Budget, weights and
 * last seen id carry over between calls, so Felt refills first, then weighs new impulses, then
 * sums.
 */
#include "engine/vcam/ImpulseListener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/vcam/ImpulseManager.h"

namespace engine {

REFLECT_COMPONENT(ImpulseListener) {
    type.Field("gain", &ImpulseListener::gain)
        .Field("rotationGain", &ImpulseListener::rotationGain)
        .Field("maxAmplitude", &ImpulseListener::maxAmplitude)
        .Field("recoveryTime", &ImpulseListener::recoveryTime)
        .Field("quietTime", &ImpulseListener::quietTime);
}

Vector3 ImpulseListener::Felt(const Vector3& position) {
    auto* impulses = scene().FindService<ImpulseManager>();
    if (!impulses) return Vector3::zero;
    const double now = Time::time;
    if (!(maxAmplitude > 0)) return impulses->DisplacementAt(position);

    const float elapsed = float(std::max(0.0, now - _lastTime));
    _lastTime = now;
    // Refilling waits for quietTime without a new impulse; with recoveryTime 2, half a second then
    // restores 0.25.
    if (now - _lastImpulseTime >= quietTime)
        _budget = recoveryTime > 0 ? std::min(1.0f, _budget + elapsed / recoveryTime) : 1.0f;

    const auto& live = impulses->Live(now);
    std::erase_if(_weights, [&live](const auto& w) {
        return std::none_of(live.begin(), live.end(), [&w](const auto& i) { return i.id == w.first; });
    });
    for (const auto& impulse : live) {
        // Weighs each impulse once, which relies on Live listing ids in rising order.
        if (impulse.id <= _lastSeen) continue;
        _lastSeen = impulse.id;
        _lastImpulseTime = now;
        float peak = impulse.PeakAt(position);
        // With maxAmplitude 2 and a full budget, a peak of 4 gets weight 0.5 and spends
        // everything; a peak of 1 gets weight 1 and spends half.
        float weight = peak > 0 ? std::min(1.0f, _budget * maxAmplitude / peak) : 0.0f;
        _budget = std::max(0.0f, _budget - weight * peak / maxAmplitude);
        _weights.emplace_back(impulse.id, weight);
    }

    Vector3 sum;
    for (const auto& impulse : live) {
        auto w = std::find_if(_weights.begin(), _weights.end(), [&impulse](const auto& x) { return x.first == impulse.id; });
        if (w != _weights.end() && w->second > 0) sum += impulse.DisplacementAt(position, now) * w->second;
    }
    // Shakes still running from before the budget was spent can overlap a new one: the sum is
    // bounded softly, so it never jumps at the bound.
    float length = sum.magnitude();
    // Small sums pass almost unchanged; the length check avoids dividing by zero.
    if (length > 1e-6f) sum *= maxAmplitude * std::tanh(length / maxAmplitude) / length;
    return sum;
}

void ImpulseListener::Apply(CameraState& state) {
    Vector3 offset = Felt(state.position) * gain;
    state.position += offset;
    if (rotationGain != 0) {
        // In camera space, sideways offset becomes yaw and vertical offset pitch, without roll.
        Vector3 local = Quaternion::Inverse(state.rotation) * offset;
        state.rotation = state.rotation * Quaternion::Euler(-local.y * rotationGain, local.x * rotationGain, 0);
    }
}

} // namespace engine
