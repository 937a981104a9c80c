#pragma once

namespace Tovik {

/// The kit's vibration switch and pulses, as the game sees them.
class IVibrator {
public:
    virtual ~IVibrator() = default;
    /// The device has a usable vibrator.
    virtual bool HasVibrator() const = 0;
    /// The player's vibration switch.
    virtual bool VibrationEnabled() const = 0;
    /// Sets the player's vibration switch and stores it.
    virtual void SetEnableVibration(bool enabled) = 0;
    /// A short pulse, when the switch is on.
    virtual void VibrateWeak() = 0;
    /// A long pulse, when the switch is on.
    virtual void VibrateStrong() = 0;
};

} // namespace Tovik
