/*
 * Checks Matrix4x4 against definitions that do not rely on the function under test: TRS against
 * quaternion math and against a product of single steps, inverses against identity, projections
 * against known points of the view volume. The layout is fixed at compile time first, since later
 * tests index elements directly. Random rotations come from a seeded generator, so failures
 * repeat.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"

namespace engine {
namespace {

using test::Near;
using test::SameRotation;

static_assert(Matrix4x4{} == Matrix4x4::identity);
// Storage runs column by column, so element 12 is row 0 of column 3, while the call operator takes
// the row first and then the column.
static_assert(Matrix4x4::Translate({1, 2, 3}).m[12] == 1 && Matrix4x4::Translate({1, 2, 3})(1, 3) == 2);
static_assert(Matrix4x4::Translate({1, 2, 3}).GetColumn(3) == Vector4(1, 2, 3, 1));
static_assert(Matrix4x4::Translate({1, 2, 3}).GetRow(2) == Vector4(0, 0, 1, 3));
static_assert(Matrix4x4::Scale({2, 3, 4}).MultiplyPoint3x4({1, 1, 1}) == Vector3(2, 3, 4));
// MultiplyVector leaves out the translation, unlike MultiplyPoint3x4.
static_assert(Matrix4x4::Translate({1, 2, 3}).MultiplyVector({1, 1, 1}) == Vector3(1, 1, 1));

// The three scales differ, so mixing up the order of scaling and rotating changes the result. trs
// is declared last because members are initialized in declaration order and it reads the three
// before it.
struct MatrixTest : ::testing::Test {
    test::RandomMath random;
    Vector3 position{1.5f, -2, 7};
    Quaternion rotation = Quaternion::Euler(30, -50, 110);
    Vector3 scale{2, 0.5f, 3};
    Matrix4x4 trs = Matrix4x4::TRS(position, rotation, scale);
};

TEST_F(MatrixTest, TrsScalesThenRotatesThenTranslates) {
    Vector3 v{0.3f, -1.2f, 2};
    EXPECT_TRUE(Near(trs.MultiplyPoint3x4(v), position + rotation * Vector3::Scale(scale, v), 1e-5f));
    EXPECT_TRUE(Near(trs.MultiplyPoint(v), trs.MultiplyPoint3x4(v), 1e-5f));
    EXPECT_TRUE(Near(trs.MultiplyVector(v), rotation * Vector3::Scale(scale, v), 1e-5f));
    EXPECT_TRUE(Near(trs, Matrix4x4::Translate(position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(scale), 1e-5f));
    EXPECT_TRUE(Near(trs.GetPosition(), position));
    // A rotation has determinant 1, which leaves the product of the scales: 2 * 0.5 * 3 = 3.
    EXPECT_NEAR(trs.determinant(), scale.x * scale.y * scale.z, 1e-4f);
}

TEST_F(MatrixTest, RotateAgreesWithQuaternionRotation) {
    for (int i = 0; i < 20; ++i) {
        Quaternion q = random.Rotation();
        Vector3 v = random.InBox(5);
        EXPECT_TRUE(Near(Matrix4x4::Rotate(q).MultiplyVector(v), q * v, 1e-4f));
    }
}

TEST_F(MatrixTest, ProductAppliesTheRightOperandFirst) {
    Matrix4x4 a = Matrix4x4::TRS(random.InBox(3), random.Rotation(), {1, 2, 3});
    // A projection has a bottom row other than (0, 0, 0, 1), so the product is checked over the
    // full four by four elements.
    Matrix4x4 b = Matrix4x4::Perspective(60, 1.5f, 0.1f, 50);
    Vector4 v{0.5f, -1, -3, 1};
    Vector4 lhs = (a * b) * v;
    Vector4 rhs = a * (b * v);
    EXPECT_LT((lhs - rhs).magnitude(), 1e-4f);
    EXPECT_TRUE(Near(a.transpose().transpose(), a, 0));
    EXPECT_EQ(a.transpose()(1, 3), a(3, 1));
}

TEST_F(MatrixTest, InverseRoundTrips) {
    EXPECT_TRUE(Near(trs * trs.inverse(), Matrix4x4::identity, 1e-5f));
    Vector3 p{4, 5, -6};
    EXPECT_TRUE(Near(trs.inverse().MultiplyPoint3x4(trs.MultiplyPoint3x4(p)), p, 1e-4f));

    Matrix4x4 projection = Matrix4x4::Perspective(60, 0.5625f, 0.3f, 1000);
    EXPECT_TRUE(Near(projection * projection.inverse(), Matrix4x4::identity, 1e-4f));

    // Neither its last row nor its last column is that of a plain placement matrix, so an inverse
    // that handled only such matrices would fail here.
    Matrix4x4 general{{2, 1, 0, 3}, {-1, 4, 2, 0}, {0.5f, 0, 3, 1}, {1, 2, -1, 5}};
    EXPECT_TRUE(Near(general.inverse() * general, Matrix4x4::identity, 1e-5f));
    EXPECT_NEAR(general.determinant() * general.inverse().determinant(), 1, 1e-5f);

    // A scale of 0 cannot be undone. The inverse is then the zero matrix, so callers can detect
    // the case and get no infinities.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero);
    EXPECT_EQ(Matrix4x4::zero.determinant(), 0);
}

TEST_F(MatrixTest, PerspectiveMapsTheFrustumToTheClipCube) {
    // Right-handed GL view space: the camera looks along -z.
    Matrix4x4 p = Matrix4x4::Perspective(90, 2, 1, 100);
    // The near plane at depth 1 lands on z = -1 and the far plane at depth 100 on z = 1.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -1}).z, -1, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -100}).z, 1, 1e-5f);
    // With a 90 degree vertical view, half the height at depth 10 is 10 * tan(45) = 10. The aspect
    // of 2 makes half the width 20, which the next check uses.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 10, -10}), {0, 1, p.MultiplyPoint({0, 0, -10}).z}, 1e-5f));
    EXPECT_TRUE(Near(Vector2(p.MultiplyPoint({20, 0, -10})), {1, 0}, 1e-5f));
    // w holds the distance along the view direction, here 5; dividing by it is what makes distant
    // things smaller.
    Vector4 clip = p * Vector4(0, 0, -5, 1);
    EXPECT_FLOAT_EQ(clip.w, 5);
}

TEST_F(MatrixTest, OrthoMapsTheBoxToTheClipCube) {
    Matrix4x4 o = Matrix4x4::Ortho(0, 1080, 0, 1920, -1, 1);
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, 0}), {-1, -1, 0}));
    // View space looks along -z, so z = -1 is the far side of the -1 to 1 range and maps to +1.
    EXPECT_TRUE(Near(o.MultiplyPoint({1080, 1920, -1}), {1, 1, 1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({540, 960, 1}), {0, 0, -1}));
}

TEST_F(MatrixTest, DecomposesBackIntoPositionRotationAndScale) {
    // Includes mirrored scales, with one axis or all three negative.
    const Vector3 scales[] = {{2, 0.5f, 3}, {1, 1, 1}, {-2, 1, 1}, {1, 1, -4}, {1, -1, 1}, {-1, -1, -1}};
    for (const Vector3& s : scales) {
        for (int i = 0; i < 5; ++i) {
            Quaternion r = random.Rotation();
            Matrix4x4 m = Matrix4x4::TRS(position, r, s);
            Matrix4x4 rebuilt = Matrix4x4::TRS(m.GetPosition(), m.rotation(), m.lossyScale());
            // With negative scales the split is not unique: flipping x and y equals a half turn
            // about z. So the rebuilt matrix is compared, and the rotation itself only where the
            // scales are positive.
            EXPECT_TRUE(Near(rebuilt, m, 1e-4f)) << "scale " << s;
            if (s.x > 0 && s.y > 0 && s.z > 0) {
                EXPECT_TRUE(SameRotation(m.rotation(), r)) << "scale " << s;
            }
        }
    }
    // A flattened axis keeps the rotation readable.
    Matrix4x4 flat = Matrix4x4::TRS(position, rotation, {1, 1, 0});
    // The z column is all zeros here, so its direction has to be recovered from the other two
    // axes.
    EXPECT_TRUE(SameRotation(flat.rotation(), rotation));
    EXPECT_TRUE(Near(flat.lossyScale(), {1, 1, 0}));
}

TEST_F(MatrixTest, ColumnsAndRowsAreSettable) {
    Matrix4x4 m = Matrix4x4::zero;
    m.SetColumn(1, {1, 2, 3, 4});
    // Row 3 and column 1 share the element (3, 1). The later call wins, which replaces the 4 with
    // a 6, as the last check also shows.
    m.SetRow(3, {5, 6, 7, 8});
    EXPECT_EQ(m(0, 1), 1);
    EXPECT_EQ(m(2, 1), 3);
    EXPECT_EQ(m(3, 1), 6);
    EXPECT_EQ(m.m[1 * 4 + 2], 3);
    EXPECT_EQ(m.GetColumn(1), Vector4(1, 2, 3, 6));
}

} // namespace
} // namespace engine
