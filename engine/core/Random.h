#pragma once
#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

/// The game's shared random source (xoshiro128**). Seed it with InitState (`--seed`) for
/// repeatable runs; every draw advances the same state, so call order matters.
class Random {
public:
    static void InitState(uint32_t seed);
    /// Uniform in [0, 1].
    static float value();
    /// Uniform in [min, max] (floats).
    static float Range(float min, float max);
    /// Uniform in [min, max) (integers); min when max <= min.
    static int Range(int min, int max);
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    static Quaternion rotation();
    /// Raw 32 random bits.
    static uint32_t NextUInt();
};

} // namespace engine
