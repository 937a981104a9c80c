/*
 * Checks how 2D outlines become triangles, solids and colliders, mainly by comparing areas and
 * volumes. Small helpers build paths and measure them independently of the triangulation, so the
 * shape code is not judged by its own sums. Regions follow the even-odd rule: a point is filled
 * when an odd number of paths surround it, which is how a second path becomes a hole. The last
 * tests lay such a shape flat as a floor and drop balls on it.
 */
#include <cmath>
#include <numbers>
#include <random>

#include "PhysicsFixture.h"
#include "engine/physics/EarClipping.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Shape2D.h"

namespace physics_test {
namespace {

using Path = std::vector<Vector2>;

// Runs counter-clockwise as long as x0 < x1 and y0 < y1.
Path Rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// The result is an inscribed polygon, slightly smaller than the true circle: radius 0.5 with 24
// points covers about 0.7765, not 0.7854. Expected areas therefore come from PathArea, as π r²
// would miss the tolerance.
Path Circle(Vector2 centre, float radius, int points = 24) {
    Path path;
    for (int i = 0; i < points; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * float(i) / float(points);
        path.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return path;
}

float PathArea(const Path& path) {
    float area = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const Vector2 a = path[i], b = path[(i + 1) % path.size()];
        // The shoelace sum, with the index wrapping round to close the path. Its sign depends on
        // the direction, which the absolute value below removes; it is valid only for paths that
        // do not cross themselves.
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) / 2;
}

/// The triangles' area, each required to turn counter-clockwise.
float TriangleArea(const Shape2D& shape) {
    float area = 0;
    for (size_t t = 0; t + 2 < shape.triangles.size(); t += 3) {
        const Vector2 a = shape.points[size_t(shape.triangles[t])], b = shape.points[size_t(shape.triangles[t + 1])],
                      c = shape.points[size_t(shape.triangles[t + 2])];
        const float twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // Zero is allowed, so a triangle squeezed flat passes while a reversed one fails.
        EXPECT_GE(twice, 0) << "triangle " << t / 3 << " runs clockwise";
        area += twice / 2;
    }
    return area;
}

// The triangles must cover exactly the filled region: their area adds up to it, and none is
// flipped (a flipped one would let another overlap while the sum still came out right).
TEST(Shape2DTest, TrianglesCoverExactlyTheFilledRegion) {
    const Path square = Rect(-2, -1, 2, 1);
    const Path lShape = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    const Path withCollinear = {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    // Expected areas follow the even-odd rule. The overlapping squares cover 4 each, but their
    // shared 1 × 1 corner lies under both and is empty, so it is taken off twice: 8 - 2 = 6. The
    // island lies under three paths and is filled again: 36 - 16 + 4 = 24.
    const struct {
        const char* name;
        std::vector<Path> paths;
        float area;
    } cases[] = {
        {"square", {square}, 8},
        {"concave L", {lShape}, 5},
        {"collinear points", {withCollinear}, 4},
        {"clockwise square", {{{-2, -1}, {-2, 1}, {2, 1}, {2, -1}}}, 8},
        {"square with a round hole", {square, Circle({0, 0}, 0.5f)}, 8 - PathArea(Circle({0, 0}, 0.5f))},
        {"two holes side by side", {square, Rect(-1.5f, -0.5f, -0.5f, 0.5f), Rect(0.5f, -0.5f, 1.5f, 0.5f)}, 6},
        {"an island in a hole", {Rect(-3, -3, 3, 3), Rect(-2, -2, 2, 2), Rect(-1, -1, 1, 1)}, 36 - 16 + 4},
        {"hole cut across the whole strip", {Rect(-3, -0.5f, 3, 0.5f), Rect(-0.5f, -0.5f, 0.5f, 0.5f)}, 5},
        {"round hole over the strip's edges", {Rect(-3, -0.5f, 3, 0.5f), IntersectPaths2D(Circle({1, 0}, 0.8f), Rect(-3, -0.5f, 3, 0.5f))[0]},
         6 - PathArea(IntersectPaths2D(Circle({1, 0}, 0.8f), Rect(-3, -0.5f, 3, 0.5f))[0])},
        {"overlapping outlines", {Rect(0, 0, 2, 2), Rect(1, 1, 3, 3)}, 8 - 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<Shape2D> shape = Shape2D::FromPaths(c.paths, {}, &error);
        ASSERT_TRUE(shape) << error;
        EXPECT_NEAR(TriangleArea(*shape), c.area, 1e-3f);
    }
}

// The moving hole's cuts, swept along the strip: inside it (a true hole, joined by a bridge), across
// its edges, tangent to them and off its ends; every cut must be triangulated to the exact area.
TEST(Shape2DTest, EveryCutOfASweptHoleIsTriangulatedToItsArea) {
    const Path strip = Rect(-3, -0.6f, 3, 0.6f);
    int cuts = 0;
    // The values include exact contacts: the strip's edges are at ±0.6, so radius 0.6 at y = 0
    // touches both and radius 0.3 at y = 0.3 touches the upper one.
    for (float radius : {0.3f, 0.6f, 0.8f})
        for (float y : {0.0f, 0.25f, 0.3f, 0.45f})
            for (float x = -3.9f; x <= 3.9f; x += 0.0731f) {
                // The circle is clipped first because under the even-odd rule any part of it
                // outside the strip would lie under one path only and be filled instead of cut.
                // Off the ends the result is empty and the whole strip, 7.2, must remain.
                const auto parts = IntersectPaths2D(Circle({x, y}, radius, 24), strip);
                std::vector<Path> paths = {strip};
                float area = PathArea(strip);
                for (const Path& part : parts) {
                    paths.push_back(part);
                    area -= PathArea(part);
                }
                std::string error;
                const std::optional<Shape2D> shape = Shape2D::FromPaths(paths, {}, &error);
                ASSERT_TRUE(shape) << "r " << radius << " at " << x << ", " << y << ": " << error;
                ASSERT_NEAR(TriangleArea(*shape), area, 2e-3f) << "r " << radius << " at " << x << ", " << y;
                ++cuts;
            }
    // About 107 positions for each of 12 radius and height pairs give some 1280 cuts; the bound
    // catches a sweep that barely runs.
    EXPECT_GT(cuts, 1000);
}

// Tangled paths on a coarse grid (crossing themselves, sharing points and edges): the region
// the clipper makes of them is either cut into counter-clockwise triangles or refused with a
// reason; never a crash, a hang or a triangle facing the wrong way.
TEST(Shape2DTest, TangledPathsAreCutOrRefusedWithAReason) {
    // The fixed seed repeats the same paths on each run. The distributions are not specified
    // exactly by the standard, so another standard library may draw different ones.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(0, 40), pathCount(1, 3), pointCount(3, 14);
    int cut = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<Path> paths(size_t(pathCount(random)));
        // The starting value is drawn once per path, giving 3 to 14 points with coordinates from 0
        // to 4 in steps of 0.1, coarse enough for points to coincide often.
        for (Path& path : paths)
            for (int i = pointCount(random); i > 0; --i) path.push_back({float(coordinate(random)) / 10, float(coordinate(random)) / 10});
        std::string error;
        const std::optional<Shape2D> shape = Shape2D::FromPaths(paths, {}, &error);
        if (!shape) {
            EXPECT_TRUE(error.find("no area") != std::string::npos || error.find("could not be cut") != std::string::npos) << error;
            continue;
        }
        ++cut;
        // The true area of a tangle is not known here, so only its sign is checked; TriangleArea
        // itself reports triangles that run the wrong way.
        EXPECT_GT(TriangleArea(*shape), 0) << "trial " << trial;
    }
    // Refusing is allowed but must stay rare, at most 99 of the 3000 trials; otherwise refusing
    // everything would pass.
    EXPECT_GT(cut, 2900);
}

TEST(Shape2DTest, DegeneratePathsAreRefusedWithTheReason) {
    const float nan = std::nanf("");
    // Each reason is a fragment the message must contain. Paths and points are counted from zero,
    // so "path 1 point 1" is the second point of the second path.
    const struct {
        const char* name;
        std::vector<Path> paths;
        const char* reason;
    } cases[] = {
        {"no paths", {}, "no paths"},
        {"two points", {{{0, 0}, {1, 0}}}, "path 0 has 2 points"},
        {"points on one line", {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}, "no area"},
        {"one point three times", {{{1, 1}, {1, 1}, {1, 1}}}, "no area"},
        {"not a number", {Rect(0, 0, 1, 1), {{0, 0}, {nan, 1}, {1, 0}}}, "path 1 point 1"},
        {"too far out", {{{0, 0}, {2e5f, 0}, {0, 1}}}, "within"},
        {"a path that cancels itself", {Rect(0, 0, 1, 1), Rect(0, 0, 1, 1)}, "no area"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Shape2D::FromPaths(c.paths, {}, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(EarClippingTest, HolesRunningTheWrongWayOrTooSmallAreRefused) {
    const std::vector<GridPoint2> outline = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<int> triangles;
    std::string error;
    // The outline must run counter-clockwise and holes clockwise; reversing the iterators breaks
    // the first rule, and the hole below breaks the second.
    EXPECT_FALSE(TriangulatePolygon({outline.rbegin(), outline.rend()}, {}, triangles, &error));
    EXPECT_NE(error.find("outline"), std::string::npos);
    EXPECT_FALSE(TriangulatePolygon(outline, {{{2, 2}, {4, 2}, {4, 4}}}, triangles, &error));  // counter-clockwise hole
    EXPECT_NE(error.find("hole 0"), std::string::npos);
    // Neither refusal may leave a partial triangulation in the output.
    EXPECT_TRUE(triangles.empty());
}

// A closed surface whose faces all point out encloses a positive volume equal to area × depth
// (divergence theorem); a missing side or a face turned inside out breaks the sum.
float EnclosedVolume(const ExtrudedMesh& mesh) {
    float volume = 0;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const Vector3 a = mesh.vertices[size_t(mesh.triangles[t])], b = mesh.vertices[size_t(mesh.triangles[t + 1])],
                      c = mesh.vertices[size_t(mesh.triangles[t + 2])];
        const Vector3 faceNormal = Vector3::Cross(b - a, c - a);
        // The engine's front faces: their edge cross product points along the vertex normal.
        EXPECT_GT(Vector3::Dot(faceNormal, mesh.normals[size_t(mesh.triangles[t])]), 0) << "triangle " << t / 3 << " faces inward";
        // The signed volume of the tetrahedron between the origin and this face. Faces turned
        // towards the origin count negative, so the space outside the solid cancels and the origin
        // need not lie within it.
        volume += Vector3::Dot(a, Vector3::Cross(b, c)) / 6;
    }
    return volume;
}

TEST(Shape2DTest, ExtrusionIsAClosedOutwardFacingSolid) {
    const Path square = Rect(-2, -1, 2, 1);
    const Path hole = Circle({0.5f, 0}, 0.6f);
    const std::optional<Shape2D> shape = Shape2D::FromPaths({square, hole}, {}, nullptr);
    ASSERT_TRUE(shape);
    const float area = 8 - PathArea(hole);
    // Mirroring reverses the winding of the triangles, so the extrusion has to make up for it to
    // keep faces outward; uneven stretching would leave normals at the wrong length unless they
    // are normalised again.
    const struct {
        const char* name;
        Matrix4x4 placement;
        float volumeScale;
    } placements[] = {
        {"as it is", Matrix4x4::identity, 1},
        {"laid flat and moved", Matrix4x4::TRS({1, -0.2f, 3}, Quaternion::Euler(90, 0, 0), {1, 1, 1}), 1},
        {"stretched", Matrix4x4::TRS({}, Quaternion::Euler(0, 30, 0), {2, 1, 0.5f}), 1},
        {"mirrored", Matrix4x4::TRS({}, Quaternion::identity, {-1, 1, 1}), 1},
    };
    for (const auto& p : placements) {
        SCOPED_TRACE(p.name);
        const ExtrudedMesh mesh = shape->Extrude(0.4f, p.placement);
        // EnclosedVolume looks up normals by vertex index, so the sizes must match before it runs.
        ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
        ASSERT_EQ(mesh.uv.size(), mesh.vertices.size());
        for (const Vector3& n : mesh.normals) EXPECT_NEAR(n.magnitude(), 1, 1e-4f);
        const Vector3 s = p.placement.lossyScale();
        // The volume grows with the product of the scales: 2 * 1 * 0.5 = 1 for the stretched case.
        // The mirrored product is -1, and its absolute value is used because the volume must still
        // come out positive.
        EXPECT_NEAR(EnclosedVolume(mesh), area * 0.4f * std::fabs(s.x * s.y * s.z), 1e-3f);
    }
}

TEST(Shape2DTest, IntersectionKeepsOnlyWhatLiesInsideTheClip) {
    const auto inside = IntersectPaths2D(Circle({0, 0}, 0.8f), Rect(-3, -0.5f, 3, 0.5f));
    ASSERT_EQ(inside.size(), 1u);
    // The circle reaches 0.8 but the clip ends at 0.5, so this fails if the cut did not happen;
    // the small margin allows for rounding.
    for (Vector2 p : inside[0]) EXPECT_LE(std::fabs(p.y), 0.5f + 1e-4f);
    EXPECT_TRUE(IntersectPaths2D(Circle({10, 0}, 0.8f), Rect(-3, -0.5f, 3, 0.5f)).empty());
    EXPECT_TRUE(IntersectPaths2D({{0, 0}, {1, 0}}, Rect(-3, -0.5f, 3, 0.5f)).empty());
}

/// A floor 6 wide and 2 deep from a 2D collider laid flat (its 2D y along world z), top at y = 0.
class PolygonFloorTest : public PhysicsTest {
protected:
    PolygonCollider2D& Floor(std::vector<Path> paths) {
        GameObject& go = scene.CreateGameObject("Floor");
        // Half the depth of 0.5 below zero, which brings the upper face to y = 0; the two numbers
        // have to change together.
        go.transform().SetPositionAndRotation({0, -0.25f, 0}, Quaternion::Euler(90, 0, 0));
        auto* floor = go.AddComponent<PolygonCollider2D>();
        floor->paths = std::move(paths);
        floor->depth = 0.5f;
        return *floor;
    }
};

TEST_F(PolygonFloorTest, BallsRestOnTheFloorAndFallThroughItsHole) {
    Floor({Rect(-3, -1, 3, 1), Circle({1.5f, 0}, 0.7f)});
    Rigidbody& onFloor = Ball({-1.5f, 0.5f, 0}, 0.25f);
    // The hole spans x from 0.8 to 2.2, so a ball of radius 0.25 dropped at its centre clears the
    // rim by about 0.45.
    Rigidbody& overHole = Ball({1.5f, 0.5f, 0}, 0.25f);
    Step(60);
    EXPECT_NEAR(onFloor.position().y, 0.25f, 0.05f);
    EXPECT_LT(overHole.position().y, -1.0f);
}

TEST_F(PolygonFloorTest, ANewPathCutsTheFloorUnderWhatRestsOnIt) {
    PolygonCollider2D& floor = Floor({Rect(-3, -1, 3, 1)});
    Rigidbody& ball = Ball({0, 0.5f, 0}, 0.25f);
    Step(250);  // long enough to fall asleep
    ASSERT_NEAR(ball.position().y, 0.25f, 0.05f);
    // Index 1 is one past the only path, so this adds a second path, which the even-odd rule turns
    // into a hole. The sleeping ball has to wake once its support is gone.
    floor.SetPath(1, Circle({0, 0}, 0.7f));

    Step(40);
    EXPECT_LT(ball.position().y, -1.0f);
}

TEST_F(PolygonFloorTest, AFloorWithoutAreaHasNoShapeAndSaysWhy) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    // Three points are enough to get past the point count, but they lie on one line, so the
    // refusal comes from the missing area.
    PolygonCollider2D& floor = Floor({{{0, 0}, {1, 0}, {2, 0}}});
    Rigidbody& ball = Ball({0.5f, 0.5f, 0}, 0.25f);
    // With no shape there is nothing to land on: 0.6 seconds of ordinary free fall takes the ball
    // from 0.5 to below -1.
    Step(30);
    EXPECT_LT(ball.position().y, -1.0f);
    EXPECT_EQ(floor.shape(), nullptr);
    EXPECT_TRUE(log.Contains("[PolygonCollider2D] \"Floor\": its paths enclose no area"));
}

}  // namespace
}  // namespace physics_test
