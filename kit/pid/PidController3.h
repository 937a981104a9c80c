#pragma once
#include <memory>

#include "engine/core/Vector3.h"
#include "kit/pid/PidSettings.h"

namespace Tovik {

/// A PID controller over 3D vectors, per component exactly as PidController1.
class PidController3 final : public IPidController<engine::Vector3> {
public:
    explicit PidController3(std::shared_ptr<PidSettings> settings);

    /// The control output for the current value x and the goal r (zero, logged, for a non-finite error).
    engine::Vector3 Update(engine::Vector3 x, engine::Vector3 r, float deltaTime);

    PidState<engine::Vector3> State() const override { return _state; }
    engine::Vector3 ErrorSum() const override { return _state.eSum; }
    engine::Vector3 PrevError() const override { return _state.prevE; }
    void Restore(const PidState<engine::Vector3>& state) override { _state = state; }
    void Reset() override;
    void SetSettings(std::shared_ptr<PidSettings> settings) override;

private:
    PidState<engine::Vector3> _state;
    std::shared_ptr<PidSettings> _settings;
    bool _started = false;
};

} // namespace Tovik
