#pragma once
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>

namespace Tovik {

/// The vibration singleton: short and long pulses, never closer together than `minInterval`.
/// Pulses go to the game controllers' rumble where one is connected; otherwise they are only
/// recorded (engine::Input::lastRumble). Haptics errors are logged and never reach the caller.
class Vibrator {
public:
    using Clock = std::chrono::system_clock;
    /// Seconds that must pass between two fired vibrations.
    static constexpr double minInterval = 0.125;

    /// Made on first use.
    static Vibrator& Instance();

    /// The device has a usable vibrator.
    bool Enabled = false;
    int32_t AndroidWeakDuration = 5;      ///< ms
    int32_t AndroidStrongDuration = 100;  ///< ms
    bool IosOldVibratorReplacementEnabled = false;
    bool IosHasOldVibrator = false;
    /// Also told of every haptics error, when set.
    std::function<void(const std::exception&)> OnError;
    Clock::time_point lastFireTime{};

    void VibrateWeak();
    void VibrateStrong();
    /// The platform's default length.
    void VibrateDefault();

    /// Pulses fired so far (for tests and diagnostics).
    int firedCount() const { return _fired; }
    /// Back to a fresh state (tests).
    void Reset();

private:
    Vibrator();
    void Fire(int32_t milliseconds, float strength);
    void OnErrorInner(const std::exception& error);
    int _fired = 0;
};

} // namespace Tovik
