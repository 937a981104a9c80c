#pragma once
#include <string>

#include "engine/core/Vector3.h"

/// One cubic piece p(t) = a3·u³ + a2·u² + a1·u + a0 with u = t − t0 (not normalised by the span),
/// valid over [t0, t1].
struct CubicSplineInterval1d {
    float a3 = 0, a2 = 0, a1 = 0, a0 = 0;
    float t0 = 0, t1 = 0;

    CubicSplineInterval1d() = default;
    CubicSplineInterval1d(float a3, float a2, float a1, float a0, float t0, float t1)
        : a3(a3), a2(a2), a1(a1), a0(a0), t0(t0), t1(t1) {}
    /// A constant piece at `p`, spanning only `t`.
    CubicSplineInterval1d(float p, float t) : a0(p), t0(t), t1(t) {}

    float BeginT() const { return t0; }
    float EndT() const { return t1; }
    float Evaluate(float t) const {
        float u = t - t0;
        return ((a3 * u + a2) * u + a1) * u + a0;
    }
    float EvaluateDerivative(float t) const {
        float u = t - t0;
        return 3 * a3 * u * u + 2 * a2 * u + a1;
    }
    float EvaluateSecondDerivative(float t) const { return 6 * a3 * (t - t0) + 2 * a2; }
    /// "t0-t1 a3t^3 + a2t^2 + a1t + a0", times with one decimal, coefficients with three.
    std::string ToString() const;
};

/// The 3D form of CubicSplineInterval1d, with the nearest-point search and the field integrals.
struct CubicSplineInterval3d {
    engine::Vector3 a3, a2, a1, a0;
    float t0 = 0, t1 = 0;

    CubicSplineInterval3d() = default;
    CubicSplineInterval3d(engine::Vector3 a3, engine::Vector3 a2, engine::Vector3 a1, engine::Vector3 a0, float t0,
                          float t1)
        : a3(a3), a2(a2), a1(a1), a0(a0), t0(t0), t1(t1) {}
    CubicSplineInterval3d(engine::Vector3 p, float t) : a0(p), t0(t), t1(t) {}

    float BeginT() const { return t0; }
    float EndT() const { return t1; }
    engine::Vector3 Evaluate(float t) const {
        float u = t - t0;
        return ((a3 * u + a2) * u + a1) * u + a0;
    }
    engine::Vector3 EvaluateDerivative(float t) const {
        float u = t - t0;
        return a3 * (3 * u * u) + a2 * (2 * u) + a1;
    }
    engine::Vector3 EvaluateSecondDerivative(float t) const { return a3 * (6 * (t - t0)) + a2 * 2; }

    /// Σ dt·w·(p′ + curvatureBlend·p″) over iteration + 1 midpoint samples, w a Gaussian of the
    /// distance from `point` with deviation `sigma`. Zero for a sigma that is not positive.
    engine::Vector3 CalcForwardField(engine::Vector3 point, float sigma, float curvatureBlend, int iteration) const;
    /// Σ dt·w·p′, as CalcForwardField without the curvature.
    engine::Vector3 CalcDerivativeField(engine::Vector3 point, float sigma, int iteration) const;
    /// The nearest point to `point` on the polyline through `iteration` equal steps of the piece;
    /// `tOut` its time. Zero and tOut = 0 when iteration < 1.
    engine::Vector3 FindNearest(float& tOut, engine::Vector3 point, int iteration) const;
    /// "t0-t1 a3t^3 + a2t^2 + a1t + a0", times with one decimal, vectors with four.
    std::string ToString() const;
};
