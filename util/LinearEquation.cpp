/*
 * Solves three-band linear systems and prints them for inspection. Both SolveTridiagonal overloads
 * run the same template, which checks sizes, eliminates downwards, checks the pivots and
 * substitutes back upwards. The work is done in local copies, and x receives either the full
 * solution or zeros.
 */
#include "util/LinearEquation.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"

namespace {

// Elimination on a copy; B is float or Vector3, which support the same arithmetic.
template <class B>
bool Thomas(std::span<const float> aSrc, std::span<const B> bSrc, std::span<B> x) {
    size_t n = bSrc.size();
    if (aSrc.size() != 3 * n || x.size() != n) {
        engine::Log::Error("[LinearEquation.SolveTridiagonal] matrix of " + std::to_string(aSrc.size()) +
                           " entries does not match " + std::to_string(n) + " rows");
        for (B& v : x) v = B{};
        return false;
    }
    if (n == 0) return true;
    std::vector<float> diag(n), right(n);
    std::vector<B> b(bSrc.begin(), bSrc.end());
    for (size_t r = 0; r < n; ++r) {
        diag[r] = aSrc[3 * r + 1];
        right[r] = aSrc[3 * r + 2];
    }
    // Subtracts m times the row above to clear the left entry; the right entries stay as they are.
    // For rows (2, 1 | 3) and (1, 2 | 3), m = 0.5 leaves diagonal 1.5 and right-hand side 1.5, and
    // the way back gives 1 and 1.
    for (size_t r = 1; r < n; ++r) {
        float m = aSrc[3 * r] / diag[r - 1];
        diag[r] -= m * right[r - 1];
        b[r] -= b[r - 1] * m;
    }
    // Checking after the loop is enough: dividing by a zero pivot makes the next diagonal infinite
    // or NaN, and the upward scan still names the first bad row.
    for (size_t r = 0; r < n; ++r) {
        if (diag[r] == 0 || !std::isfinite(diag[r])) {
            engine::Log::Error("[LinearEquation.SolveTridiagonal] zero pivot in row " + std::to_string(r));
            for (B& v : x) v = B{};
            return false;
        }
    }
    // Each solved unknown is removed from the row above. Stopping at r > 0 keeps the unsigned
    // index from wrapping, so row 0 is finished separately.
    for (size_t r = n - 1; r > 0; --r) {
        b[r] /= diag[r];
        b[r - 1] -= b[r] * right[r - 1];
    }
    b[0] /= diag[0];
    for (size_t i = 0; i < n; ++i) x[i] = b[i];
    return true;
}

} // namespace

bool LinearEquation::SolveTridiagonal(std::span<const float> aSrc, std::span<const float> bSrc, std::span<float> x) {
    return Thomas<float>(aSrc, bSrc, x);
}

bool LinearEquation::SolveTridiagonal(std::span<const float> aSrc, std::span<const engine::Vector3> bSrc,
                                      std::span<engine::Vector3> x) {
    return Thomas<engine::Vector3>(aSrc, bSrc, x);
}

std::string LinearEquation::DumpTridiagonal(std::span<const float> a, std::span<const float> b) {
    size_t n = b.size();
    std::ostringstream out;
    // Also stops when the matrix has fewer rows than the right-hand side.
    for (size_t r = 0; r < n && 3 * r + 2 < a.size(); ++r) {
        for (size_t c = 0; c < n; ++c) {
            if (c + 1 == r) out << a[3 * r];
            else if (c == r) out << a[3 * r + 1];
            else if (c == r + 1) out << a[3 * r + 2];
            // Written for entries outside the three bands too, so empty cells keep the columns
            // aligned.
            out << '\t';
        }
        out << b[r] << '\n';
    }
    engine::Log::Info(out.str());
    return out.str();
}
