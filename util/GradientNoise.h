#pragma once

/// A fixed two-dimensional gradient (Perlin) noise with values in 0 … 1, the same on every run;
/// the stand-in for an engine's built-in noise function (PerlinNoiseMesh uses it). It repeats
/// every 256 units.
class GradientNoise {
public:
    /// 0.5 at every integer point, within 0 … 1 elsewhere; 0.5 for coordinates that are not finite.
    static float Perlin(float x, float y);
};
