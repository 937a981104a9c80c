#pragma once
#include <memory>

#include "kit/pid/PidSettings.h"

namespace Tovik {

/// A scalar PID controller: output = kp·e + ki·∫e + kd·de/dt with e = goal − value.
class PidController1 final : public IPidController<float> {
public:
    explicit PidController1(std::shared_ptr<PidSettings> settings);

    /// The control output for the current value x and the goal r. A NaN or infinite error gives 0
    /// (logged) and leaves the history as it was.
    float Update(float x, float r, float deltaTime);

    PidState<float> State() const override { return _state; }
    float ErrorSum() const override { return _state.eSum; }
    float PrevError() const override { return _state.prevE; }
    void Restore(const PidState<float>& state) override { _state = state; }
    void Reset() override;
    /// Null settings are ignored (logged).
    void SetSettings(std::shared_ptr<PidSettings> settings) override;

private:
    PidState<float> _state;
    std::shared_ptr<PidSettings> _settings;
    bool _started = false;
};

} // namespace Tovik
