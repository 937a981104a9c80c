/*
 * Builds transform and projection matrices and takes them apart again. Storage is by column, so
 * m[0..2], m[4..6] and m[8..10] are the images of the x, y and z axes and m[12..14] is the
 * translation. determinant() and inverse() share one cofactor routine. rotation() and lossyScale()
 * both read the axis columns and must agree on how a mirror is split, or TRS would not rebuild the
 * matrix.
 */
#include "engine/core/Matrix4x4.h"

#include <cmath>

#include "engine/core/FloatText.h"

namespace engine {
namespace {

// Determinant of the upper 3x3.
float Determinant3x3(const Matrix4x4& a) {
    return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) - a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
           a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
}

// Cofactor expansion of the inverse: entries of adj(a), indexed like a.m.
void Adjugate(const float* a, float* inv) {
    // The result is not yet divided by the determinant; inverse() does that. inv must not overlap
    // a, whose entries are still read after the first writes. For Translate(3, 0, 0), inv[12]
    // comes down to -a[12] * a[5] * a[10] = -3.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
}

} // namespace

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    // s = 2 / |q|^2 keeps a slightly unnormalized quaternion a pure rotation.
    float n = Quaternion::Dot(q, q);
    // A zero quaternion gets s = 0 and so yields the identity instead of dividing by zero.
    float s = n > 0 ? 2.0f / n : 0.0f;
    float xx = q.x * q.x * s, yy = q.y * q.y * s, zz = q.z * q.z * s;
    float xy = q.x * q.y * s, xz = q.x * q.z * s, yz = q.y * q.z * s;
    float wx = q.w * q.x * s, wy = q.w * q.y * s, wz = q.w * q.z * s;
    // Each inner brace is a column. A quarter turn about z has z = w = 0.7071, so s = 2, zz = wz =
    // 1 and the first column is (0, 1, 0): x turns into y.
    return {{1 - (yy + zz), xy + wz, xz - wy, 0},
            {xy - wz, 1 - (xx + zz), yz + wx, 0},
            {xz + wy, yz - wx, 1 - (xx + yy), 0},
            {0, 0, 0, 1}};
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 r = Rotate(rotation);
    // Scaling the columns gives R * S without a full matrix product. The translation is written
    // afterwards and stays unscaled.
    for (int row = 0; row < 3; ++row) {
        r.m[row] *= scale.x;
        r.m[4 + row] *= scale.y;
        r.m[8 + row] *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r = zero;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // With zNear 1 and zFar 3 these two entries are -2 and -3. View z = -1 gives 2 - 3 = -1 over w
    // = 1, and z = -3 gives 6 - 3 = 3 over w = 3, hence -1 and +1. zNear and zFar must differ.
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Puts -z into w, so the later divide by w shrinks things with distance.
    r(3, 2) = -1.0f;
    return r;
}

float Matrix4x4::determinant() const {
    float inv[16];
    Adjugate(m, inv);
    // Row 0 of the adjugate times column 0 of the matrix is the determinant.
    return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

Matrix4x4 Matrix4x4::inverse() const {
    Matrix4x4 r;
    Adjugate(m, r.m);
    float det = m[0] * r.m[0] + m[1] * r.m[4] + m[2] * r.m[8] + m[3] * r.m[12];
    // Only an exact zero stops here; a nearly singular matrix goes on and can get very large
    // entries.
    if (det == 0) return zero;
    float invDet = 1.0f / det;
    for (float& v : r.m) v *= invDet;
    return r;
}

Quaternion Matrix4x4::rotation() const {
    Vector3 x = MultiplyVector(Vector3::right);
    Vector3 y = MultiplyVector(Vector3::up);
    Vector3 z = MultiplyVector(Vector3::forward);
    // A zero-scaled axis carries no direction; rebuild it from the other two.
    if (z.sqrMagnitude() < 1e-12f) z = Vector3::Cross(x, y);
    // z is repaired first because this product uses it. The limit applies to the squared length,
    // so it means shorter than 1e-6.
    if (y.sqrMagnitude() < 1e-12f) y = Vector3::Cross(z, x);
    // LookRotation orthogonalises and keeps z exact; for a mirroring matrix it yields the
    // rotation whose x axis is opposite to the matrix's, which lossyScale() accounts for.
    return Quaternion::LookRotation(z, y);
}

Vector3 Matrix4x4::lossyScale() const {
    Vector3 s{MultiplyVector(Vector3::right).magnitude(), MultiplyVector(Vector3::up).magnitude(),
              MultiplyVector(Vector3::forward).magnitude()};
    // Lengths lose the sign. Scale(1, 1, -1) has determinant -1 and reads as (-1, 1, 1);
    // rotation() gives a half turn about y, and together they rebuild it.
    if (Determinant3x3(*this) < 0) s.x = -s.x;
    return s;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& matrix) {
    os << '[';
    for (int row = 0; row < 4; ++row) {
        if (row > 0) os << "; ";
        for (int col = 0; col < 4; ++col) {
            if (col > 0) os << ' ';
            os << FormatFloat(matrix(row, col));
        }
    }
    return os << ']';
}

} // namespace engine
