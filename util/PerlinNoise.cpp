/*
 * Computes repeating gradient noise from a table of random unit vectors. The constructor corrects
 * its parameters and fills the table; GetValue then sums octaves of GetHeight, which finds the
 * surrounding cell with Locate and blends the contributions of its four corners. The table size
 * and tableResolution have to agree, since GetHeight returns 0 when the table is too small.
 */
#include "util/PerlinNoise.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"

using engine::Vector2;

namespace {

float SmoothStep(float t) { return t * t * (3 - 2 * t); }

// The cell of one coordinate: the table index, the next index (wrapping) and the offset in the cell.
struct Cell {
    int i0, i1;
    float offset;
};

// For a table of 8 covering 10 units, coordinate 9.5 scales to 7.6, giving index 7, next index 0
// and offset 0.6. Coordinate −2 has fraction −0.2, which becomes 0.8 and then 6.4, giving indices
// 6 and 7 and offset 0.4.
Cell Locate(float coordinate, float tableWorldSize, int resolution) {
    float scaled = coordinate / tableWorldSize;
    float fraction = scaled - std::trunc(scaled);
    if (fraction < 0) fraction += 1;
    // A tiny negative fraction plus 1 rounds to exactly 1, which would index past the table.
    if (fraction >= 1) fraction = 0;
    float f = fraction * float(resolution);
    int i = int(f);
    // The product can round up to resolution itself when the fraction is just under 1.
    if (i >= resolution) i = resolution - 1;
    int next = i + 1 >= resolution ? 0 : i + 1;
    return {i, next, f - float(i)};
}

} // namespace

PerlinNoise::PerlinNoise(float persistence, int octaves, int tableResolution, float tableWorldSize)
    : persistence(persistence), octaves(octaves), tableResolution(tableResolution), tableWorldSize(tableWorldSize) {
    if (octaves < 1) {
        engine::Log::Error("[PerlinNoise] octaves " + std::to_string(octaves) + " is below 1; using 1");
        // The parameters hide the members of the same name, so the correction must go through
        // this.
        this->octaves = 1;
    }
    if (tableResolution < 1) {
        engine::Log::Error("[PerlinNoise] tableResolution " + std::to_string(tableResolution) + " is below 1; using 1");
        this->tableResolution = 1;
    }
    if (!(tableWorldSize > 0) || !std::isfinite(tableWorldSize)) {
        engine::Log::Error("[PerlinNoise] tableWorldSize must be positive and finite; using 1");
        this->tableWorldSize = 1;
    }
    if (!std::isfinite(persistence)) {
        engine::Log::Error("[PerlinNoise] persistence is not finite; using 0.5");
        this->persistence = 0.5f;
    }
    // Comes last because the table size depends on the corrected resolution.
    FillVectorTable();
}

// Call it again after changing tableResolution. Each call draws one number per entry from the
// engine's generator, which shifts what later users of that generator get.
void PerlinNoise::FillVectorTable() {
    vectorTable.resize(size_t(tableResolution) * size_t(tableResolution));
    for (Vector2& g : vectorTable) {
        float theta = engine::Random::Range(-engine::Mathf::PI, engine::Mathf::PI);
        g = {std::cos(theta), std::sin(theta)};
    }
}

float PerlinNoise::GetHeight(float x, float z, const std::vector<Vector2>& randomVectors, int resolution,
                             float tableWorldSize) {
    if (!std::isfinite(x) || !std::isfinite(z) || resolution < 1 || !(tableWorldSize > 0) ||
        randomVectors.size() < size_t(resolution) * size_t(resolution))
        return 0;
    Cell cx = Locate(x, tableWorldSize, resolution);
    Cell cz = Locate(z, tableWorldSize, resolution);
    auto at = [&](int ix, int iz) { return randomVectors[size_t(ix + resolution * iz)]; };
    float u = cx.offset, v = cz.offset;
    // Each corner contributes its gradient dotted with the offset from that corner to the point.
    // At the corner itself that offset is zero, and the blend gives the other corners no weight.
    float q00 = Vector2::Dot(at(cx.i0, cz.i0), {u, v});
    float q01 = Vector2::Dot(at(cx.i0, cz.i1), {u, v - 1});
    float q10 = Vector2::Dot(at(cx.i1, cz.i0), {u - 1, v});
    float q11 = Vector2::Dot(at(cx.i1, cz.i1), {u - 1, v - 1});
    // Blends along z on both sides of the cell first, then along x between the two results.
    float sv = SmoothStep(v);
    float a = q00 + sv * (q01 - q00);
    float b = q10 + sv * (q11 - q10);
    return a + SmoothStep(u) * (b - a);
}

// With persistence 0.5 and three octaves the amplitudes are 1, 0.5 and 0.25, and the sum is
// divided by 1.75. Doubling the frequency fits a whole number of repetitions into tableWorldSize,
// so the total keeps that period.
float PerlinNoise::GetValue(float x, float z) const {
    float sum = 0, amplitudes = 0, amplitude = 1, frequency = 1;
    for (int k = 0; k < octaves; ++k) {
        sum += amplitude * GetHeight(frequency * x, frequency * z, vectorTable, tableResolution, tableWorldSize);
        amplitudes += amplitude;
        amplitude *= persistence;
        frequency *= 2;
    }
    // Persistence −1 with an even octave count sums the amplitudes to zero.
    return amplitudes != 0 ? sum / amplitudes : 0;
}

// t is not clamped, so values outside 0 to 1 can leave the range between v0 and v1.
float PerlinNoise::Interpolate(float v0, float v1, float t) { return v0 + (v1 - v0) * SmoothStep(t); }
