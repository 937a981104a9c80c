/*
 * Steers one orientation toward another with a PID loop. Update forms the rotation still to be
 * made, Log flattens it into an axis-times-angle vector, and the shared step turns that vector
 * into the output using the stored settings and history.
 */
#include "kit/pid/PidControllerRotation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "kit/pid/PidStep.h"
#include "kit/pid/PidText.h"

using engine::Quaternion;
using engine::Vector3;

namespace Tovik {

namespace {

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace

PidControllerRotation::PidControllerRotation(std::shared_ptr<PidSettings> settings)
    : PidControllerRotation(std::move(settings), Quaternion::identity) {}

PidControllerRotation::PidControllerRotation(std::shared_ptr<PidSettings> settings, Quaternion localToNatural)
    : localToNatural(localToNatural) {
    _settings = settings ? std::move(settings) : std::make_shared<PidSettings>();
}

Vector3 PidControllerRotation::Log(Quaternion q) {
    Vector3 v{q.x, q.y, q.z};
    float sq = v.sqrMagnitude();
    // No vector part means no axis, and the division below would be by zero. This covers w = −1 as
    // well as the identity.
    if (sq == 0) return {};
    // Rounding can push w slightly past ±1, where acos would return NaN.
    float angle = 2 * std::acos(std::clamp(q.w, -1.0f, 1.0f));
    // Past half a turn, the same rotation is shorter the other way. For w = −0.5 the angle is
    // 4.19, which becomes −2.09: 120° about the opposite axis.
    if (angle >= engine::Mathf::PI) angle -= 2 * engine::Mathf::PI;
    Vector3 result = v * (angle / std::sqrt(sq));
    if (PidDebug::D == 1)
        engine::Log::Info("Log: " + detail::F4(angle) + " " + detail::F4(sq) + " " + detail::F4(result) + " " + detail::F4(q));
    return result;
}

Vector3 PidControllerRotation::Update(Quaternion x, Quaternion r, float deltaTime, float updateRatio) {
    if (!Finite(x) || !Finite(r) || !std::isfinite(updateRatio)) {
        engine::Log::Error("[PidControllerRotation.Update] a rotation or the ratio is not finite; no torque");
        return {};
    }
    // Multiplying x by d on the left gives r * localToNatural, so the error is zero when x equals
    // that product, not when x equals r.
    Quaternion d = r * localToNatural * Quaternion::Inverse(x);
    Vector3 e = Log(d) * updateRatio;
    // Copied before the step so the debug line can show the old error beside the new one.
    Vector3 previous = _state.prevE;
    Vector3 output = detail::Step(*_settings, _state, _started, e, deltaTime, "PidControllerRotation.Update");
    if (PidDebug::D == 1) {
        Quaternion frame = x * Quaternion::Inverse(localToNatural);
        engine::Log::Warning("T:" + detail::F4(output) + " E:" + detail::F4(previous) + " -> " + detail::F4(e) +
                             "\n\tX=" + detail::F4(frame) + "\tR=" + detail::F4(r) + "\tDQ=" + detail::F4(d) +
                             "\tES=" + detail::F4(_state.eSum) + "\n\t\tF=" + detail::F4(frame * Vector3::forward) +
                             "\tGF=" + detail::F4(r * Vector3::forward) + "\n\t\tU=" + detail::F4(frame * Vector3::up) +
                             "\tGU=" + detail::F4(r * Vector3::up) + "\n");
    }
    return output;
}

void PidControllerRotation::Reset() {
    _state = {};
    _started = false;
}

void PidControllerRotation::SetSettings(std::shared_ptr<PidSettings> settings) {
    if (!settings) {
        engine::Log::Error("[PidControllerRotation.SetSettings] settings are null; keeping the current ones");
        return;
    }
    _settings = std::move(settings);
}

} // namespace Tovik
