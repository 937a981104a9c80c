/*
 * Computes smooth noise by hashing the four corners of the grid cell around a point to gradients
 * and blending their contributions. Perlin is the entry point; it shares one constant table, built
 * on first use, and holds no other state.
 */
#include "util/GradientNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// A permutation of 0 … 255 made once by a fixed linear congruential shuffle, so the noise is the
// same on every run and platform.
const std::array<uint8_t, 512>& Permutation() {
    static const std::array<uint8_t, 512> table = [] {
        std::array<uint8_t, 256> p{};
        for (int i = 0; i < 256; ++i) p[size_t(i)] = uint8_t(i);
        uint32_t state = 0x9E3779B9u;
        // Swapping each slot with one at or below it keeps every value exactly once.
        for (int i = 255; i > 0; --i) {
            state = state * 1664525u + 1013904223u;
            std::swap(p[size_t(i)], p[(state >> 8) % uint32_t(i + 1)]);
        }
        std::array<uint8_t, 512> doubled{};
        // The second copy saves wrapping: the largest index used is 255 + 255 + 1 = 511.
        for (int i = 0; i < 512; ++i) doubled[size_t(i)] = p[size_t(i & 255)];
        return doubled;
    }();
    return table;
}

// Runs from 0 to 1 with zero slope at both ends, so neighbouring cells join without creases.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Eight unit-ish gradient directions; the dot product with the offset.
float Grad(int hash, float x, float y) {
    switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
    }
}

} // namespace

float GradientNoise::Perlin(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const auto& p = Permutation();
    float fx = std::floor(x), fy = std::floor(y);
    // Reducing before the cast keeps huge coordinates within int.
    int xi = int(std::fmod(fx, 256.0f));
    int yi = int(std::fmod(fy, 256.0f));
    // fmod keeps the sign: x = -0.25 has floor -1, which becomes cell 255 with u = 0.75.
    if (xi < 0) xi += 256;
    if (yi < 0) yi += 256;
    float u = x - fx, v = y - fy;
    int aa = p[size_t(p[size_t(xi)] + yi)], ab = p[size_t(p[size_t(xi)] + yi + 1)];
    int ba = p[size_t(p[size_t(xi + 1)] + yi)], bb = p[size_t(p[size_t(xi + 1)] + yi + 1)];
    float su = Fade(u), sv = Fade(v);
    float x0 = Grad(aa, u, v) + su * (Grad(ba, u - 1, v) - Grad(aa, u, v));
    float x1 = Grad(ab, u, v - 1) + su * (Grad(bb, u - 1, v - 1) - Grad(ab, u, v - 1));
    float n = x0 + sv * (x1 - x0);  // within about ±1
    return std::clamp(n * 0.5f + 0.5f, 0.0f, 1.0f);
}
