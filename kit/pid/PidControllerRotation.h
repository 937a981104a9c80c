#pragma once
#include <memory>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "kit/pid/PidSettings.h"

namespace Tovik {

/// A PID controller over orientation errors, each expressed as a rotation vector (axis × angle in
/// radians, the shorter way round). Its output is a torque, in world space when `localToNatural` is
/// the identity.
class PidControllerRotation final : public IPidController<engine::Vector3> {
public:
    /// Turns the body's local frame into the frame in which the error is measured.
    engine::Quaternion localToNatural = engine::Quaternion::identity;

    explicit PidControllerRotation(std::shared_ptr<PidSettings> settings);
    PidControllerRotation(std::shared_ptr<PidSettings> settings, engine::Quaternion localToNatural);

    /// The torque turning the rotation x toward r; the error is scaled by `updateRatio`. A NaN or
    /// infinite rotation gives zero (logged) without touching the history.
    engine::Vector3 Update(engine::Quaternion x, engine::Quaternion r, float deltaTime, float updateRatio);
    /// The rotation vector of q, the shorter way round; zero for the identity.
    static engine::Vector3 Log(engine::Quaternion q);

    PidState<engine::Vector3> State() const override { return _state; }
    engine::Vector3 ErrorSum() const override { return _state.eSum; }
    engine::Vector3 PrevError() const override { return _state.prevE; }
    void Restore(const PidState<engine::Vector3>& state) override { _state = state; }
    void Reset() override;
    void SetSettings(std::shared_ptr<PidSettings> settings) override;

private:
    std::shared_ptr<PidSettings> _settings;
    PidState<engine::Vector3> _state;
    bool _started = false;
};

} // namespace Tovik
