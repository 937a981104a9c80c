/*
 * Derives every random result from one four-word global state that NextUInt advances. Float draws
 * go through value, and the shapes and rotation build on those. Rejection loops use a varying
 * number of draws, so one extra call shifts all later results.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
uint32_t g_state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x71374491u};

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t SplitMix(uint32_t& x) {
    uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}
} // namespace

void Random::InitState(uint32_t seed) {
    // SplitMix advances seed by reference, so the four words differ and the state can't become all
    // zero, where the generator would stick.
    for (uint32_t& s : g_state) s = SplitMix(seed);
}

uint32_t Random::NextUInt() {
    const uint32_t result = Rotl(g_state[1] * 5, 7) * 9;
    // Taken before g_state[1] changes below; the order of these updates defines the sequence.
    const uint32_t t = g_state[1] << 9;
    g_state[2] ^= g_state[0];
    g_state[3] ^= g_state[1];
    g_state[1] ^= g_state[2];
    g_state[0] ^= g_state[3];
    g_state[2] ^= t;
    g_state[3] = Rotl(g_state[3], 11);
    return result;
}

// 24 bits fit a float exactly; the top value 16777215 / 16777215 gives 1.
float Random::value() { return float(NextUInt() >> 8) / float((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened because max - min can overflow int. Range(-2, 3) has span 5, so draw 13 gives -2 + 3
    // = 1.
    uint32_t span = uint32_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(NextUInt() % span));
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float m = p.magnitude();
        if (m > 1e-4f) return p / m;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1) return p;
    }
}

Quaternion Random::rotation() {
    // Uniform over rotations (Shoemake).
    float u1 = value(), u2 = value() * 6.2831853f, u3 = value() * 6.2831853f;
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3));
}

} // namespace engine
