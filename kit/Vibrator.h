#pragma once

namespace Tovik {

/// The vibration singleton. (First form: reports no vibrator and fires nothing; the haptics come later.)
class Vibrator {
public:
    static Vibrator& Instance() {
        static Vibrator instance;
        return instance;
    }
    /// The device has a usable vibrator.
    bool Enabled = false;
    void VibrateWeak() {}
    void VibrateStrong() {}
    void VibrateDefault() {}
};

} // namespace Tovik
