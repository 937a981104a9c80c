#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A polygon vertex on an integer grid, so that every orientation test is exact.
struct GridPoint2 {
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const GridPoint2&) const = default;
};

/// Cuts a simple polygon with holes into triangles by ear clipping, after joining each hole to the
/// outline through a bridge to a vertex it can see. `outline` runs counter-clockwise and each hole
/// clockwise (the orientations a polygon clipper gives); coordinates must stay within ±2^40.
/// Indices count through the outline first, then through each hole in turn; triangles come out
/// counter-clockwise. False, with `error` set, when the polygon has no area or cannot be cut.
bool TriangulatePolygon(const std::vector<GridPoint2>& outline, const std::vector<std::vector<GridPoint2>>& holes,
                        std::vector<int>& triangles, std::string* error);

} // namespace engine
