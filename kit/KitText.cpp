/*
 * Turns numbers and dates into text without reading the locale, and supplies the kit's time. Now
 * takes the first source that applies: a frozen time, a time counted from the frames in a
 * fixed-step run, or the system clock.
 */
#include "kit/KitText.h"

#include <charconv>
#include <ctime>
#include <optional>

#include "engine/app/Application.h"
#include "engine/core/Time.h"

namespace Tovik {

namespace {
std::optional<KitClock::Clock::time_point>& Frozen() {
    static std::optional<KitClock::Clock::time_point> time;
    return time;
}
} // namespace

std::string KitText::Fixed(double value, int decimals) {
    // Room for 309 integer digits, a sign, a point and up to 89 decimals; a longer result gives
    // the "NaN" text below.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "NaN";
    return std::string(buffer, result.ptr);
}

std::string KitText::UsDateTime(std::chrono::system_clock::time_point time) {
    std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // Hours 0 and 12 both read 12 and hour 14 reads 2; AM or PM tells them apart.
    int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d/%d/%d %d:%02d:%02d %s", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, hour12, tm.tm_min,
                  tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
    return buffer;
}

KitClock::Clock::time_point KitClock::Now() {
    if (Frozen()) return *Frozen();
    const engine::Application* app = engine::Application::current();
    if (!app || !app->options().fixedDt) return Clock::now();
    // Set once, on the first call that gets here: if that comes 3 s into the run, start is 3 s
    // before the system time, and later calls add the frames' time to this fixed instant.
    static const Clock::time_point start = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                                              std::chrono::duration<double>(engine::Time::realtimeSinceStartup));
    return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(engine::Time::realtimeSinceStartup));
}
void KitClock::Freeze(Clock::time_point time) { Frozen() = time; }
void KitClock::Advance(double seconds) {
    if (Frozen())
        *Frozen() += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}
void KitClock::Release() { Frozen().reset(); }

} // namespace Tovik
