#pragma once
#include <span>
#include <string>

#include "engine/core/Vector3.h"

/// Tridiagonal linear systems solved by the Thomas algorithm (no pivoting; meant for diagonally
/// dominant systems such as those of natural splines).
///
/// A matrix of n rows is a flat list of 3n floats: entry 3r is left of the diagonal of row r, 3r + 1
/// the diagonal, 3r + 2 right of it. The left entry of row 0 and the right entry of row n - 1 are ignored.
class LinearEquation {
public:
    /// Solves A·x = b. `aSrc` holds 3n entries, `bSrc` and `x` n each; the inputs are not changed.
    /// Returns false (and logs) when the sizes disagree or a pivot is zero; `x` is then zeroed.
    static bool SolveTridiagonal(std::span<const float> aSrc, std::span<const float> bSrc, std::span<float> x);
    /// The same per component of the right-hand side.
    static bool SolveTridiagonal(std::span<const float> aSrc, std::span<const engine::Vector3> bSrc,
                                 std::span<engine::Vector3> x);
    /// The system as text, one line per row: entries at their columns separated by tabs, then the
    /// right-hand side. Also logged.
    static std::string DumpTridiagonal(std::span<const float> a, std::span<const float> b);
};
