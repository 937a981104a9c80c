/*
 * Checks rays, planes, boxes, rectangles and colors against values worked out by hand. Much of it
 * concerns edges: touching surfaces, rays that run parallel or point away, negative sizes, and
 * what an out parameter holds after a miss. Positions that may carry rounding error go through
 * Near, while values that should be exact are compared with EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"

namespace engine {
namespace {

using test::Near;

TEST(RayTest, NormalizesDirection) {
    Ray ray{{1, 2, 3}, {0, 0, 5}};
    EXPECT_EQ(ray.direction, Vector3::forward);
    // Two units along the normalized direction lead from z = 3 to 5; the raw direction of length 5
    // would lead to 13.
    EXPECT_TRUE(Near(ray.GetPoint(2), {1, 2, 5}));
}

TEST(PlaneTest, ConstructorsAgreeOnTheSamePlane) {
    // y = 2, facing up.
    Plane fromPoint{{0, 3, 0}, Vector3{5, 2, -1}};
    // A point p lies on the plane when dot(normal, p) + distance is 0, so the plane y = 2 has the
    // distance -2. For (7, 5, 9) the sum is 5 - 2 = 3.
    Plane fromDistance{Vector3::up, -2.0f};
    // The order of the points sets the facing: (0, 0, 1) cross (1, 0, 0) points up. Swapping the
    // last two would turn the normal down.
    Plane fromPoints{{0, 2, 0}, {0, 2, 1}, {1, 2, 0}};
    for (const Plane& p : {fromPoint, fromDistance, fromPoints}) {
        EXPECT_TRUE(Near(p.normal, Vector3::up)) << p;
        EXPECT_FLOAT_EQ(p.distance, -2) << p;
        EXPECT_FLOAT_EQ(p.GetDistanceToPoint({7, 5, 9}), 3) << p;
    }
    EXPECT_TRUE(fromPoint.GetSide({0, 3, 0}));
    EXPECT_FALSE(fromPoint.GetSide({0, 1, 0}));
    EXPECT_TRUE(Near(fromPoint.ClosestPointOnPlane({4, -6, 1}), {4, 2, 1}));

    // The plane stays in place but its sides swap, so the point one unit above it now measures -1.
    Plane flipped = fromPoint.flipped();
    EXPECT_TRUE(Near(flipped.normal, Vector3::down));
    EXPECT_FLOAT_EQ(flipped.GetDistanceToPoint({0, 3, 0}), -1);
}

TEST(PlaneTest, RaycastReportsFrontBehindAndParallel) {
    Plane playPlane{Vector3::back, Vector3::zero};  // z = 0, as the pointer rays use it
    float enter = -1;
    ASSERT_TRUE(playPlane.Raycast(Ray{{1, 2, -10}, {0, 0, 1}}, enter));
    EXPECT_FLOAT_EQ(enter, 10);

    // The facing of the plane does not matter, only where the ray meets it.
    ASSERT_TRUE(playPlane.flipped().Raycast(Ray{{1, 2, -10}, {0, 0, 1}}, enter));
    EXPECT_FLOAT_EQ(enter, 10);

    // The direction becomes (0, 0.6, 0.8). Covering 4 units in z takes a distance of 5, during
    // which y rises by 3.
    Ray slanted{{0, 0, -4}, {0, 3, 4}};
    ASSERT_TRUE(playPlane.Raycast(slanted, enter));
    EXPECT_TRUE(Near(slanted.GetPoint(enter), {0, 3, 0}));

    // A plane behind the ray returns false but still reports the negative distance. A parallel ray
    // returns false with 0, so enter tells the two cases apart.
    EXPECT_FALSE(playPlane.Raycast(Ray{{0, 0, -10}, {0, 0, -1}}, enter));
    EXPECT_FLOAT_EQ(enter, -10);

    EXPECT_FALSE(playPlane.Raycast(Ray{{0, 0, -10}, {1, 0, 0}}, enter));
    EXPECT_EQ(enter, 0);
}

TEST(BoundsTest, GrowsByEncapsulationAndExpansion) {
    // The arguments are the center and the full size, so the box reaches 1 to either side of (1,
    // 1, 1).
    Bounds b{{1, 1, 1}, {2, 2, 2}};
    EXPECT_EQ(b.min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 2, 2));
    b.Encapsulate(Vector3{-2, 1, 5});
    EXPECT_EQ(b.min(), Vector3(-2, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 2, 5));
    b.Encapsulate(Bounds{{0, 10, 0}, {1, 1, 1}});
    EXPECT_EQ(b.max().y, 10.5f);
    // The amount is added to the full size, half of it at either end. The z minimum was -0.5 after
    // the last Encapsulate and becomes -1.
    b.Expand(1);
    EXPECT_EQ(b.min(), Vector3(-2.5f, -0.5f, -1));
    Bounds set;
    set.SetMinMax({1, 2, 3}, {3, 6, 9});
    EXPECT_EQ(set.center, Vector3(2, 4, 6));
    EXPECT_EQ(set.size(), Vector3(2, 4, 6));
}

TEST(BoundsTest, ContainmentAndOverlapIncludeTheSurface) {
    Bounds b{Vector3::zero, {2, 2, 2}};
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_TRUE(b.Contains({0, 0, 0}));
    EXPECT_FALSE(b.Contains({1.001f, 0, 0}));
    // The second box starts at x = 1, exactly where the first ends, and touching counts. At 2.1 it
    // starts at 1.1 and leaves a gap.
    EXPECT_TRUE(b.Intersects(Bounds{{2, 0, 0}, {2, 2, 2}}));
    EXPECT_FALSE(b.Intersects(Bounds{{2.1f, 0, 0}, {2, 2, 2}}));
    EXPECT_FALSE(b.Intersects(Bounds{{0, 0, 3}, {2, 2, 2}}));
    EXPECT_TRUE(Near(b.ClosestPoint({5, 0.5f, -3}), {1, 0.5f, -1}));
    // The closest point is (1, 1, 0), so the offsets are 3 and 4.
    EXPECT_FLOAT_EQ(b.SqrDistance({4, 5, 0}), 9 + 16);
    EXPECT_EQ(b.SqrDistance({0.5f, 0.5f, 0.5f}), 0);
}

TEST(BoundsTest, IntersectRay) {
    Bounds b{{0, 0, 5}, {2, 2, 2}};
    float distance = -1;
    // The box spans z from 4 to 6, so the ray enters after 4.
    ASSERT_TRUE(b.IntersectRay(Ray{Vector3::zero, Vector3::forward}, distance));
    EXPECT_FLOAT_EQ(distance, 4);
    ASSERT_TRUE(b.IntersectRay(Ray{{0, 0, 5}, Vector3::left}, distance));
    EXPECT_EQ(distance, 0);  // from inside
    // Moving equally in x and z, the ray meets the edge at (-1, 0, 4) after 2 units on both axes,
    // a length of 2 times the square root of 2.
    ASSERT_TRUE(b.IntersectRay(Ray{{-3, 0, 2}, {1, 0, 1}}, distance));
    EXPECT_NEAR(distance, std::sqrt(2.0f) * 2, 1e-5f);
    distance = -1;
    EXPECT_FALSE(b.IntersectRay(Ray{Vector3::zero, Vector3::back}, distance));  // behind
    EXPECT_FALSE(b.IntersectRay(Ray{{0, 1.5f, 0}, Vector3::forward}, distance));  // parallel, outside the slab
    EXPECT_FALSE(b.IntersectRay(Ray{{0, 0, 0}, {1, 0, 1}}, distance));  // passes beside
    // A miss leaves distance alone: the -1 set above has survived three of them.
    EXPECT_EQ(distance, -1);
    EXPECT_TRUE(b.IntersectRay(Ray{{0, 1, 0}, Vector3::forward}));  // grazing the top face
}

TEST(RectTest, ContainsIsHalfOpenSoTilesNeverShareAPoint) {
    Rect left{0, 0, 10, 20};
    Rect right{10, 0, 10, 20};
    Vector2 seam{10, 5};
    // x = 10 is the end of left and the start of right. The lower edge belongs to a rectangle and
    // the upper one does not, so exactly one of them holds the point.
    EXPECT_NE(left.Contains(seam), right.Contains(seam));
    EXPECT_TRUE(left.Contains({0, 0}));
    EXPECT_FALSE(left.Contains({5, 20}));
    // With a negative width and height the rectangle still covers 0 to 10 and 0 to 20.
    EXPECT_TRUE(Rect(10, 20, -10, -20).Contains({5, 5}));
    // Sharing an edge is not an overlap here, unlike Bounds::Intersects, where touching counts.
    EXPECT_FALSE(left.Overlaps(right));
    EXPECT_TRUE(left.Overlaps(Rect{9.5f, 19, 5, 5}));
}

TEST(RectTest, Accessors) {
    Rect r = Rect::MinMaxRect(1, 2, 5, 10);
    EXPECT_EQ(r, Rect(1, 2, 4, 8));
    EXPECT_EQ(r.center(), Vector2(3, 6));
    EXPECT_EQ(r.max(), Vector2(5, 10));
    // The right edge stays at 5 and the width grows from 4 to 5.
    r.SetXMin(0);
    EXPECT_EQ(r.xMax(), 5);
    EXPECT_EQ(r.width, 5);
    r.SetCenter({0, 0});
    // The size is 5 by 8, so centering on the origin puts the lower corner at (-2.5, -4).
    EXPECT_EQ(r.position(), Vector2(-2.5f, -4));
    EXPECT_EQ(r.PointToNormalized({0, 0}), Vector2(0.5f, 0.5f));
    EXPECT_EQ(r.NormalizedToPoint({1, 0}), Vector2(2.5f, -4));
}

TEST(ColorTest, HsvRoundTrip) {
    struct Case { Color rgb; float h, s, v; };
    // Hue is a fraction of a full turn, and 0 for grays. For (0.1, 0.3, 0.8), v is 0.8, s is 0.7 /
    // 0.8 = 0.875, and h is (4 + (0.1 - 0.3) / 0.7) / 6, about 0.619.
    for (const Case& c : {Case{Color::red, 0, 1, 1}, {Color::green, 1.0f / 3, 1, 1}, {Color::blue, 2.0f / 3, 1, 1},
                          {Color::yellow, 1.0f / 6, 1, 1}, {Color::magenta, 5.0f / 6, 1, 1},
                          {Color(0.5f, 0.25f, 0.25f), 0, 0.5f, 0.5f}, {Color(0.2f, 0.2f, 0.2f), 0, 0, 0.2f},
                          {Color(0.1f, 0.3f, 0.8f), 0.6190476f, 0.875f, 0.8f}, {Color::black, 0, 0, 0}}) {
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb;
        EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb;
        EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb;
        Color back = Color::HSVToRGB(h, s, v);
        // The difference covers four channels, so alpha has to come back as well.
        EXPECT_LT((Vector4(back) - Vector4(c.rgb)).magnitude(), 1e-5f) << c.rgb << " came back as " << back;
    }
    // Hue wraps around: 1 is red again, and -1/3 is the same as 2/3, which is blue.
    EXPECT_LT((Vector4(Color::HSVToRGB(1, 1, 1)) - Vector4(Color::red)).magnitude(), 1e-6f);
    EXPECT_LT((Vector4(Color::HSVToRGB(-1.0f / 3, 1, 1)) - Vector4(Color::blue)).magnitude(), 1e-5f);
}

TEST(ColorTest, ArithmeticAndConversions) {
    // Three components imply an alpha of 1, but a default Color has an alpha of 0.
    static_assert(Color(1, 0.5f, 0).a == 1 && Color{}.a == 0);
    static_assert(Color::white * Color(0.5f, 0.25f, 1, 0.5f) == Color(0.5f, 0.25f, 1, 0.5f));
    static_assert(Color::Lerp(Color::black, Color::white, 2) == Color::white);
    static_assert(Color::LerpUnclamped(Color::clear, Color(1, 1, 1, 1), 0.5f) == Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(Color::white.grayscale(), 1);
    EXPECT_FLOAT_EQ(Color::red.grayscale(), 0.299f);
    EXPECT_EQ(Color(Vector4(1, 2, 3, 4)), Color(1, 2, 3, 4));

    // 0.5 * 255 = 127.5 rounds up to 128, while 2 and -1 are clamped to 255 and 0.
    Color32 bytes{Color(0.5f, 2, -1, 1.0f / 255)};
    EXPECT_EQ(bytes, Color32(128, 255, 0, 1));
    // A byte must survive the trip through float. Truncating in place of rounding could give i - 1
    // wherever i / 255 * 255 falls just below i.
    for (int i = 0; i < 256; ++i) {
        auto byte = static_cast<std::uint8_t>(i);
        EXPECT_EQ(Color32(Color(Color32(byte, byte, byte, byte))).r, byte);
    }
}

} // namespace
} // namespace engine
