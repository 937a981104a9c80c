#pragma once
#include <chrono>
#include <string>

namespace Tovik {

/// Number and date texts of the kit's logs and records, the same whatever the process culture.
namespace KitText {

/// "True" or "False".
inline const char* TrueFalse(bool value) { return value ? "True" : "False"; }
/// `value` with exactly `decimals` digits after a full stop ("F3" form).
std::string Fixed(double value, int decimals);
/// A UTC time in the en-US default form: month/day/year hours:minutes:seconds AM/PM ("3/5/2024 2:07:09 PM").
std::string UsDateTime(std::chrono::system_clock::time_point time);

} // namespace KitText

/// The kit's wall clock. In a run with a fixed frame time (`--fixed-dt`) it is the time the run
/// started plus the frames' time since then, so that level times and interstitial pacing follow
/// the frames and the run stays repeatable. Tests stand it still or move it.
class KitClock {
public:
    using Clock = std::chrono::system_clock;
    static Clock::time_point Now();
    /// Makes Now return `time` until Release.
    static void Freeze(Clock::time_point time);
    /// Moves a frozen clock by `seconds`.
    static void Advance(double seconds);
    static void Release();
};

} // namespace Tovik
