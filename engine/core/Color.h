/*
 * Provides a float colour for arithmetic and a byte colour for storage, with conversions between
 * them. Narrowing to Color32 must be written out because it clamps and rounds, while widening back
 * to Color is implicit. Hue conversion and interpolation work on the float type, and both types
 * print as RGBA text.
 */
#pragma once
#include <cassert>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "engine/core/FloatText.h"
#include "engine/core/Mathf.h"
#include "engine/core/Vector4.h"

namespace engine {

/// A linear RGBA colour, components nominally in [0, 1] (not clamped, so HDR values pass through).
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    constexpr Color() = default;
    // Alpha defaults to 1 here, whereas a default-constructed Color is all zeros and so fully
    // transparent.
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    explicit constexpr operator Vector4() const { return {r, g, b, a}; }

    // Declared const, not constexpr, because Color is still incomplete at this point; the
    // definitions after the class supply the values.
    static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

    constexpr float& operator[](int i) {
        // With asserts compiled out, an index outside 0..3 falls through to alpha.
        assert(i >= 0 && i < 4);
        return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
    }

    /// Perceived brightness (Rec. 601 weights).
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    friend constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    /// Component-wise product (tinting).
    friend constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator*(float s, const Color& x) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator/(const Color& x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
    constexpr Color& operator+=(const Color& o) { return *this = *this + o; }
    constexpr Color& operator-=(const Color& o) { return *this = *this - o; }
    constexpr Color& operator*=(const Color& o) { return *this = *this * o; }
    constexpr Color& operator*=(float s) { return *this = *this * s; }
    constexpr Color& operator/=(float s) { return *this = *this / s; }
    /// Exact comparison; use a tolerance in tests.
    friend constexpr bool operator==(const Color& x, const Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }

    /// x at t = 0, y at t = 1, every channel including alpha; t is clamped to [0, 1].
    static constexpr Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    // A t outside [0, 1] extrapolates: from 0.2 to 0.6, t = 1.5 gives 0.8.
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    /// Hue in [0, 1) (0 red, 1/3 green, 2/3 blue), saturation and value; alpha is ignored.
    /// A grey has hue and saturation 0.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
        float maxC = rgb.maxColorComponent();
        float minC = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
        float delta = maxC - minC;
        v = maxC;
        // The test avoids dividing by zero for black, which gets saturation 0.
        s = maxC > 0 ? delta / maxC : 0;
        if (delta <= 0) {
            h = 0;
            return;
        }
        float sector;
        // The largest channel picks the base sector (0 red, 2 green, 4 blue) and the other two
        // shift it by at most one either way. For (1, 0.5, 0), delta is 1 and sector 0.5, so the
        // hue is about 0.083.
        if (maxC == rgb.r) sector = (rgb.g - rgb.b) / delta;
        else if (maxC == rgb.g) sector = 2.0f + (rgb.b - rgb.r) / delta;
        else sector = 4.0f + (rgb.r - rgb.g) / delta;
        h = sector / 6.0f;
        // Reds leaning towards blue have a negative sector: (1, 0, 0.5) gives -0.5, a hue of about
        // -0.083, which wraps to 0.917.
        if (h < 0) h += 1.0f;
        // Adding 1 to a tiny negative hue can round to exactly 1, which would break the [0, 1)
        // range.
        if (h >= 1.0f) h -= 1.0f;
    }
    /// Opaque colour from hue (wraps, 1 == 0), saturation and value in [0, 1].
    static Color HSVToRGB(float h, float s, float v) {
        // Subtracting the floor wraps negative hues too: -0.25 becomes 0.75.
        h = h - std::floor(h);
        float sector = h * 6.0f;
        // i is the sixth of the colour wheel and f the position within it. Below, p is the lowest
        // channel, q falls from v to p and t rises from p to v as f grows. Hue 0.25 with s = v = 1
        // gives sector 1.5, i = 1, f = 0.5 and q = 0.5, hence (0.5, 1, 0).
        int i = static_cast<int>(sector);
        float f = sector - static_cast<float>(i);
        float p = v * (1 - s);
        float q = v * (1 - s * f);
        float t = v * (1 - s * (1 - f));
        // A tiny negative hue can round up to 1 in the wrap above, making i = 6; the modulo folds
        // it back to red.
        switch (i % 6) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
        }
    }
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
inline constexpr Color Color::yellow{1, 1, 0, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};

/// An RGBA colour of 8-bit channels (0..255), as images and vertex colours store them.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) : r(r), g(g), b(b), a(a) {}
    /// Clamps each channel to [0, 1] and rounds to the nearest of 0..255.
    explicit constexpr Color32(const Color& c)
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    /// Exact: every byte value maps to value / 255.
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    friend constexpr bool operator==(const Color32& x, const Color32& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }

private:
    // NaN reads as 0.
    static constexpr std::uint8_t ToByte(float f) {
        // Adding 0.5 makes the truncating cast round to nearest: 0.5 becomes 127.5 + 0.5 = 128.
        // The clamp comes first, so the largest value is 255.5, which truncates to 255 and fits a
        // byte.
        return static_cast<std::uint8_t>(Mathf::Clamp(f == f ? f : 0.0f, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "RGBA(" << FormatFloat(c.r) << ", " << FormatFloat(c.g) << ", " << FormatFloat(c.b) << ", "
              << FormatFloat(c.a) << ')';
}
inline std::ostream& operator<<(std::ostream& os, const Color32& c) {
    // Without the int casts the stream would print each byte as a character.
    return os << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

} // namespace engine
