/*
 * Formats and parses numbers with std::to_chars and std::from_chars, which ignore the locale. One
 * template handles each direction, and the public functions only fix the number type.
 */
#include "engine/core/FloatText.h"

#include <charconv>
#include <system_error>
#include <type_traits>

namespace engine {
namespace {

template <typename T>
std::string FormatShortest(T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return {};  // cannot happen: 64 bytes hold any shortest form
    return std::string(buffer, end);
}

// from_chars rejects a leading '+', which people do write in hand-edited files; allow exactly one.
std::string_view SkipPlus(std::string_view text) {
    // Text such as "+-5" keeps its plus, so from_chars rejects it; stripping the plus would let it
    // pass as -5. A lone "+" is also left alone and fails.
    if (text.size() >= 2 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    text = SkipPlus(text);
    if (text.empty()) return false;
    T value{};
    const char* last = text.data() + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>) {
        result = std::from_chars(text.data(), last, value, std::chars_format::general);
    } else {
        result = std::from_chars(text.data(), last, value, 10);
    }
    // from_chars reports success for "12abc" and stops at the a, so the end position must be
    // checked as well. The result stays in a local until both tests pass.
    if (result.ec != std::errc() || result.ptr != last) return false;
    out = value;
    return true;
}

} // namespace

std::string FormatFloat(float value) { return FormatShortest(value); }
std::string FormatDouble(double value) { return FormatShortest(value); }
bool ParseFloat(std::string_view text, float& out) { return ParseWhole(text, out); }
bool ParseDouble(std::string_view text, double& out) { return ParseWhole(text, out); }
bool ParseInt(std::string_view text, int& out) { return ParseWhole(text, out); }

} // namespace engine
