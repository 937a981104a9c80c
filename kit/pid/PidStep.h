#pragma once
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Vector3.h"
#include "kit/pid/PidSettings.h"

namespace Tovik::detail {

inline bool Finite(float v) { return std::isfinite(v); }
inline bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// A frame time that is negative or not finite counts as 0 (logged): no derivative, no integration.
inline float SafeDeltaTime(float deltaTime, const char* where) {
    if (std::isfinite(deltaTime) && deltaTime >= 0) return deltaTime;
    engine::Log::Error(std::string("[") + where + "] deltaTime must be finite and not negative; using 0");
    return 0;
}

/// One PID step on the error e, shared by the scalar and vector controllers: proportional and
/// integral (the integral as it was before this step), trapezoidal integration, then the
/// derivative when there is a previous error and time has passed. An error that is not finite
/// (a NaN or infinite goal) is logged and gives zero output without touching the history.
template <class T>
T Step(const PidSettings& s, PidState<T>& state, bool& started, T e, float deltaTime, const char* where) {
    if (!Finite(e)) {
        engine::Log::Error(std::string("[") + where + "] the error is not finite (goal or value NaN or infinite); no output");
        return T{};
    }
    deltaTime = SafeDeltaTime(deltaTime, where);
    T output = e * s.kp + state.eSum * s.ki;
    state.eSum = state.eSum + (e + state.prevE) * (0.5f * deltaTime);
    if (deltaTime > 0 && started) output = output + (e - state.prevE) * (s.kd / deltaTime);
    started = true;
    state.prevE = e;
    return output;
}

} // namespace Tovik::detail
