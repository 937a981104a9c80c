#pragma once
#include <cassert>
#include <ostream>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

/// A 4x4 transform matrix, column-major (m[col * 4 + row], the layout GL uniforms take).
/// Matrices act on column vectors: (A * B) * p == A * (B * p), so TRS = T * R * S scales first.
struct Matrix4x4 {
    float m[16];

    /// The identity (a zero default would make an unset transform collapse everything to a point).
    constexpr Matrix4x4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    constexpr Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2, const Vector4& column3)
        : m{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
            column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w} {}

    static const Matrix4x4 identity, zero;

    constexpr float& operator()(int row, int col) {
        assert(row >= 0 && row < 4 && col >= 0 && col < 4);
        return m[col * 4 + row];
    }
    constexpr float operator()(int row, int col) const {
        assert(row >= 0 && row < 4 && col >= 0 && col < 4);
        return m[col * 4 + row];
    }

    constexpr Vector4 GetColumn(int i) const { return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]}; }
    constexpr Vector4 GetRow(int i) const { return {m[i], m[4 + i], m[8 + i], m[12 + i]}; }
    constexpr void SetColumn(int i, const Vector4& c) { m[i * 4] = c.x; m[i * 4 + 1] = c.y; m[i * 4 + 2] = c.z; m[i * 4 + 3] = c.w; }
    constexpr void SetRow(int i, const Vector4& r) { m[i] = r.x; m[4 + i] = r.y; m[8 + i] = r.z; m[12 + i] = r.w; }

    friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 r;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
                r.m[col * 4 + row] = sum;
            }
        return r;
    }
    friend constexpr Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
        return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
                a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
                a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
                a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
    }
    /// Exact comparison; use a tolerance in tests.
    friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
        for (int i = 0; i < 16; ++i)
            if (a.m[i] != b.m[i]) return false;
        return true;
    }

    /// Translation, then rotation, then scale applied to a point in that order of reading
    /// right to left: TRS(p, r, s).MultiplyPoint3x4(v) == p + r * Scale(s, v).
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static constexpr Matrix4x4 Translate(const Vector3& v) {
        return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {v.x, v.y, v.z, 1}};
    }
    static Matrix4x4 Rotate(const Quaternion& q);
    static constexpr Matrix4x4 Scale(const Vector3& v) {
        return {{v.x, 0, 0, 0}, {0, v.y, 0, 0}, {0, 0, v.z, 0}, {0, 0, 0, 1}};
    }
    /// GL-style perspective projection for a right-handed view space looking along -z: view depth
    /// -near maps to clip z/w = -1 and -far to +1. fovDegrees is the full vertical field of view,
    /// aspect is width / height. The world is left-handed (+z forward), so the renderer flips the
    /// view matrix's z (Scale(1, 1, -1) * worldToCamera) before applying this.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    /// GL-style orthographic projection of the view box [left, right] x [bottom, top] x [-near, -far]
    /// onto the clip cube; same z convention as Perspective.
    static constexpr Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
        Matrix4x4 r;
        r.m[0] = 2.0f / (right - left);
        r.m[5] = 2.0f / (top - bottom);
        r.m[10] = -2.0f / (zFar - zNear);
        r.m[12] = -(right + left) / (right - left);
        r.m[13] = -(top + bottom) / (top - bottom);
        r.m[14] = -(zFar + zNear) / (zFar - zNear);
        return r;
    }

    /// The general inverse; the zero matrix when this one is singular (determinant exactly 0).
    Matrix4x4 inverse() const;
    constexpr Matrix4x4 transpose() const {
        Matrix4x4 r;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) r.m[row * 4 + col] = m[col * 4 + row];
        return r;
    }
    float determinant() const;

    /// Full projective transform of a point, divided by the resulting w (left undivided when w is 0).
    Vector3 MultiplyPoint(const Vector3& p) const {
        Vector4 r = *this * Vector4(p, 1);
        if (r.w != 0 && r.w != 1) return Vector3{r.x, r.y, r.z} / r.w;
        return {r.x, r.y, r.z};
    }
    /// Affine transform of a point (the bottom row is taken as 0 0 0 1); faster than MultiplyPoint.
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    /// Transforms a direction: the upper 3x3 only, no translation.
    constexpr Vector3 MultiplyVector(const Vector3& v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
                m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    /// The translation column.
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    /// Rotation of the upper 3x3 with the scale taken out (exact for TRS matrices, a best
    /// orthogonal fit for sheared ones). A mirroring matrix is read as a rotation with a
    /// negative x scale, matching lossyScale().
    Quaternion rotation() const;
    /// Lengths of the three axis columns; x is negative when the matrix mirrors (negative
    /// determinant), so TRS(GetPosition(), rotation(), lossyScale()) rebuilds a TRS matrix.
    Vector3 lossyScale() const;
};

inline constexpr Matrix4x4 Matrix4x4::identity{};
inline constexpr Matrix4x4 Matrix4x4::zero{Vector4::zero, Vector4::zero, Vector4::zero, Vector4::zero};

std::ostream& operator<<(std::ostream& os, const Matrix4x4& matrix);

} // namespace engine
