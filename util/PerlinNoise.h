#pragma once
#include <vector>

#include "engine/core/Vector2.h"

/// Tileable two-dimensional gradient noise over the x–z plane, summed over octaves. The gradients
/// come from a square table of random unit vectors that repeats every `tableWorldSize` world units,
/// so the noise tiles with that period. Values lie within about ±0.7 (a single octave is bounded by √2/2).
class PerlinNoise {
public:
    /// tableResolution × tableResolution unit gradients, entry x + tableResolution × z.
    std::vector<engine::Vector2> vectorTable;
    float persistence = 0.5f;  ///< amplitude factor from one octave to the next
    int octaves = 1;
    int tableResolution = 1;   ///< gradients per side
    float tableWorldSize = 1;  ///< world units covered by one repetition of the table

    /// Fills the table from the engine's random generator. Octaves or a resolution below 1 become 1,
    /// and a world size that is not positive and finite becomes 1 (each logged).
    PerlinNoise(float persistence, int octaves, int tableResolution, float tableWorldSize);

    /// The octave sum at (x, z) divided by the sum of the amplitudes.
    float GetValue(float x, float z) const;
    /// One octave at (x, z); 0 at every grid point and for coordinates that are not finite.
    static float GetHeight(float x, float z, const std::vector<engine::Vector2>& randomVectors, int resolution,
                           float tableWorldSize);
    /// v0 + (v1 − v0)·(3t² − 2t³).
    static float Interpolate(float v0, float v1, float t);
    /// New random gradients (cos θ, sin θ), θ uniform in −π … π.
    void FillVectorTable();
};
