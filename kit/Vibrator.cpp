#include "kit/Vibrator.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "kit/KitText.h"

namespace Tovik {

namespace {
// A desktop has no vibration motor; the controllers' rumble stands in for it, and the request
// is recorded whether or not a controller answers.
constexpr int32_t kDefaultDuration = 400;  // ms
} // namespace

Vibrator& Vibrator::Instance() {
    static Vibrator instance;
    return instance;
}

Vibrator::Vibrator() { Reset(); }

void Vibrator::Reset() {
    // Every machine the game runs on can take the request (rumble or record), so it counts as
    // having a vibrator.
    Enabled = true;
    AndroidWeakDuration = 5;
    AndroidStrongDuration = 100;
    lastFireTime = Clock::time_point{};
    OnError = nullptr;
    _fired = 0;
}

void Vibrator::VibrateWeak() { Fire(AndroidWeakDuration, 0.3f); }
void Vibrator::VibrateStrong() { Fire(AndroidStrongDuration, 1.0f); }
void Vibrator::VibrateDefault() { Fire(kDefaultDuration, 0.6f); }

void Vibrator::Fire(int32_t milliseconds, float strength) {
    Clock::time_point now = KitClock::Now();
    if (lastFireTime != Clock::time_point{} && std::chrono::duration<double>(now - lastFireTime).count() < minInterval) return;
    try {
        engine::Input::Rumble(strength, strength, float(milliseconds) / 1000);
        lastFireTime = now;
        ++_fired;
    } catch (const std::exception& e) {
        OnErrorInner(e);
    }
}

void Vibrator::OnErrorInner(const std::exception& error) {
    engine::Log::Error(std::string("[Vibrator] ") + error.what());
    if (OnError) OnError(error);
}

} // namespace Tovik
