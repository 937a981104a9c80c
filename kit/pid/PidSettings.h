#pragma once
#include <memory>

#include "engine/reflect/FieldCodec.h"

namespace Tovik {

/// Gains of a PID controller. Controllers hold their settings through a shared pointer, so whoever
/// made the settings can change the gains of every controller that uses them.
struct PidSettings {
    float kp = 0;  ///< proportional gain
    float ki = 0;  ///< integral gain
    float kd = 0;  ///< derivative gain

    PidSettings() = default;
    PidSettings(float kp, float ki, float kd) : kp(kp), ki(ki), kd(kd) {}
    static void Reflect(engine::FieldList<PidSettings>& fields);
};

/// The controller's memory: the previous error and the error integral.
template <class T>
struct PidState {
    T prevE{};
    T eSum{};
    PidState() = default;
    PidState(T prevE, T eSum) : prevE(prevE), eSum(eSum) {}
};

/// When 1, the rotation controllers log every update.
struct PidDebug {
    static inline int D = 0;
};

/// What every PID controller offers besides its update (T is float or Vector3).
template <class T>
class IPidController {
public:
    virtual ~IPidController() = default;
    virtual PidState<T> State() const = 0;
    virtual T ErrorSum() const = 0;
    virtual T PrevError() const = 0;
    /// Sets both values; leaves `started` as it is.
    virtual void Restore(const PidState<T>& state) = 0;
    /// Zero history; the next update has no derivative term.
    virtual void Reset() = 0;
    virtual void SetSettings(std::shared_ptr<PidSettings> settings) = 0;
};

} // namespace Tovik
