/*
 * Runs the shared PID step on a vector error, r − x, keeping the settings and history between
 * calls.
 */
#include "kit/pid/PidController3.h"

#include "kit/pid/PidStep.h"

namespace Tovik {

PidController3::PidController3(std::shared_ptr<PidSettings> settings) {
    _settings = settings ? std::move(settings) : std::make_shared<PidSettings>();
}

engine::Vector3 PidController3::Update(engine::Vector3 x, engine::Vector3 r, float deltaTime) {
    return detail::Step(*_settings, _state, _started, r - x, deltaTime, "PidController3.Update");
}

void PidController3::Reset() {
    _state = {};
    _started = false;
}

void PidController3::SetSettings(std::shared_ptr<PidSettings> settings) {
    if (!settings) {
        engine::Log::Error("[PidController3.SetSettings] settings are null; keeping the current ones");
        return;
    }
    // The history is not cleared here, so what accumulated under the old gains carries over to the
    // new ones.
    _settings = std::move(settings);
}

} // namespace Tovik
