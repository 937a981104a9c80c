/*
 * Holds the gains and history of a scalar PID loop and hands both, with the error r − x, to the
 * shared step.
 */
#include "kit/pid/PidController1.h"

#include "kit/pid/PidStep.h"

namespace Tovik {

PidController1::PidController1(std::shared_ptr<PidSettings> settings) {
    // Null becomes default settings with zero gains, because Update dereferences the pointer
    // unchecked.
    _settings = settings ? std::move(settings) : std::make_shared<PidSettings>();
}

float PidController1::Update(float x, float r, float deltaTime) {
    return detail::Step(*_settings, _state, _started, r - x, deltaTime, "PidController1.Update");
}

void PidController1::Reset() {
    _state = {};
    _started = false;
}

void PidController1::SetSettings(std::shared_ptr<PidSettings> settings) {
    if (!settings) {
        engine::Log::Error("[PidController1.SetSettings] settings are null; keeping the current ones");
        return;
    }
    _settings = std::move(settings);
}

} // namespace Tovik
