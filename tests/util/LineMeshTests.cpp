/*
 * Exercises the line sampling functions, the tube built along a GameObject's children and the
 * capsule mesh. Generated meshes go through two shared checks: ClosedAndConsistent looks at how
 * triangles join, and FacesPointOutward compares each winding with a direction the test supplies.
 * The tube tests use a fixture that holds one object with a MeshFilter and a LineGenerator; points
 * must be added as children before Generate is called, and the result is read from the filter's
 * sharedMesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTestUtil.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "util/CapsuleRenderer.h"
#include "util/LineGenerator.h"
#include "util/LineUtil.h"

using engine::Vector3;
using engine::test::Near;

namespace {

// Welds vertices by position and checks that every edge is used once in each direction: the surface
// is closed and its triangles are consistently wound.
::testing::AssertionResult ClosedAndConsistent(const engine::Mesh& mesh) {
    // Positions are rounded to 1/10000 of a unit to form the key, so vertices duplicated for
    // separate normals or seams count as one corner here.
    std::map<std::tuple<long, long, long>, int> ids;
    auto id = [&](const Vector3& v) {
        auto key = std::make_tuple(std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4));
        // emplace leaves an existing key alone and returns its entry, so a repeated position
        // yields its first id and a new one takes the next free number.
        return ids.emplace(key, int(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    std::vector<int> tris = mesh.triangles();
    for (size_t t = 0; t < tris.size(); t += 3) {
        int v[3] = {id(mesh.vertices()[size_t(tris[t])]), id(mesh.vertices()[size_t(tris[t + 1])]),
                    id(mesh.vertices()[size_t(tris[t + 2])])};
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;  // collapsed by welding (a sphere's doubled equator)
        // Edges are stored with their direction. Triangle 0-1-2 adds 0→1, 1→2 and 2→0; a neighbour
        // with the same winding crosses the shared edge the other way, as 1→0.
        for (int k = 0; k < 3; ++k) ++edges[{v[k], v[(k + 1) % 3]}];
    }
    for (auto& [edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        // A count of 2 means two triangles run the edge the same way, so one is flipped or
        // doubled. A missing reverse means a hole beside the edge.
        if (count != 1 || reverse == edges.end() || reverse->second != 1)
            return ::testing::AssertionFailure() << "edge " << edge.first << "-" << edge.second << " used " << count
                                                 << " times, its reverse "
                                                 << (reverse == edges.end() ? 0 : reverse->second);
    }
    return ::testing::AssertionSuccess();
}

// The outward direction of each triangle from its winding, checked against where it lies.
template <class Outward>
::testing::AssertionResult FacesPointOutward(const engine::Mesh& mesh, Outward outward) {
    std::vector<int> tris = mesh.triangles();
    const auto& v = mesh.vertices();
    for (size_t t = 0; t < tris.size(); t += 3) {
        Vector3 a = v[size_t(tris[t])], b = v[size_t(tris[t + 1])], c = v[size_t(tris[t + 2])];
        Vector3 normal = Vector3::Cross(b - a, c - a);
        // A triangle with almost no area has no dependable normal, so it is skipped. The limit
        // applies to the squared length, which makes it 1e-6 for the length itself.
        if (normal.sqrMagnitude() < 1e-12f) continue;
        Vector3 centre = (a + b + c) / 3;
        if (Vector3::Dot(normal, outward(centre)) <= 0)
            return ::testing::AssertionFailure() << "triangle " << t / 3 << " at " << centre << " faces inward";
    }
    return ::testing::AssertionSuccess();
}

struct LineGeneratorTest : ::testing::Test {
    engine::Scene scene;
    engine::GameObject* object = nullptr;
    LineGenerator* line = nullptr;
    engine::MeshFilter* filter = nullptr;

    void SetUp() override {
        object = &scene.CreateGameObject("Pipe");
        filter = object->AddComponent<engine::MeshFilter>();
        line = object->AddComponent<LineGenerator>();
    }
    // The tube follows these children, so the calls to this method lay out its path point by
    // point.
    void AddChild(Vector3 position) {
        scene.CreateGameObject("Point", &object->transform()).transform().SetPosition(position);
    }
};

} // namespace

// A 3 unit segment resampled at spacing 1 gives points at z = 0, 1, 2 and 3, both ends included.
// The spline over those four points must still begin and end exactly on the outer ones.
TEST(LineUtilTest, ResampleAndSplineSampleCounts) {
    std::vector<Vector3> raw{{0, 0, 0}, {0, 0, 3}};
    std::vector<Vector3> even = LineUtil::Resample(raw, 1);
    ASSERT_EQ(even.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(even[size_t(i)], {0, 0, float(i)}));
    std::vector<Vector3> curve = LineUtil::BSpline(even, 20, 2, false);
    ASSERT_EQ(curve.size(), 81u);
    EXPECT_TRUE(Near(curve.front(), {0, 0, 0}));
    EXPECT_TRUE(Near(curve.back(), {0, 0, 3}));

    // A zero spacing, a NaN spacing and a path of one point must each add nothing, leaving the
    // single marker element in place.
    std::vector<Vector3> untouched{{9, 9, 9}};
    LineUtil::Resample(raw, 0, untouched);
    LineUtil::Resample(raw, NAN, untouched);
    LineUtil::Resample(std::vector<Vector3>{{1, 1, 1}}, 1, untouched);
    EXPECT_EQ(untouched.size(), 1u);
    // Spacing 1.5 over 3 units adds z = 0, 1.5 and 3. With the marker at index 0 that makes four
    // elements, and the middle sample sits at index 2.
    LineUtil::Resample(raw, 1.5f, untouched);  // appends after what is there
    EXPECT_EQ(untouched.size(), 4u);
    EXPECT_TRUE(Near(untouched[2], {0, 0, 1.5f}));
    EXPECT_TRUE(LineUtil::BSpline(raw, 0, 2, false).empty());
}

// The quadratic weight drops to zero 1.5 away from its centre, so the seven indices from -3 to 3
// are enough to reach a sum of one for t between -2.5 and 2.5.
TEST(LineUtilTest, BasisWeights) {
    struct Case { float t, w2, w1; };
    // The linear weight is 1 - |t| down to zero at distance 1. The quadratic one peaks at 0.75 and
    // still has (1.5 - 1)² / 2 = 0.125 at t = 1.
    for (Case c : {Case{0, 0.75f, 1}, Case{0.5f, 0.5f, 0.5f}, Case{-0.5f, 0.5f, 0.5f}, Case{1.5f, 0, 0},
                   Case{-1.5f, 0, 0}, Case{1, 0.125f, 0}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(LineUtil::BSplineBasisWeight2(0, c.t), c.w2, 1e-6f);
        EXPECT_NEAR(LineUtil::BsplineBasisWeight1(0, c.t), c.w1, 1e-6f);
    }
    // The weights of the quadratic basis sum to one anywhere.
    for (float t = -2.5f; t < 2.5f; t += 0.137f)
        EXPECT_NEAR(LineUtil::BSplineBasisWeight2(-1, t) + LineUtil::BSplineBasisWeight2(0, t) +
                        LineUtil::BSplineBasisWeight2(1, t) + LineUtil::BSplineBasisWeight2(2, t) +
                        LineUtil::BSplineBasisWeight2(-2, t) + LineUtil::BSplineBasisWeight2(3, t) +
                        LineUtil::BSplineBasisWeight2(-3, t),
                    1, 1e-5f);
}

TEST_F(LineGeneratorTest, StraightTubeIsClosedWithOutwardFacesAndTranslatedRings) {
    AddChild({0, 0, 0});
    AddChild({0, 0, 3});
    line->Generate();
    ASSERT_TRUE(filter->sharedMesh);
    const engine::Mesh& mesh = *filter->sharedMesh;
    EXPECT_TRUE(ClosedAndConsistent(mesh));
    // Faces at z = 0 and z = 3 are the end caps and must look along the axis. Other faces belong
    // to the wall, where outward is the direction away from the z axis.
    EXPECT_TRUE(FacesPointOutward(mesh, [](Vector3 c) {
        if (c.z < 1e-3f) return Vector3(0, 0, -1);
        if (c.z > 3 - 1e-3f) return Vector3(0, 0, 1);
        return Vector3(c.x, c.y, 0);
    }));
    // Ring r is ring 0 moved along the tube.
    const auto& v = mesh.vertices();
    // A ring takes 8 consecutive vertices with the default settings, so vertex j of ring r is at r
    // * 8 + j.
    for (size_t r = 1; r < 4; ++r)
        for (size_t j = 0; j < 8; ++j) EXPECT_TRUE(Near(v[r * 8 + j] - v[j], {0, 0, float(r)}, 1e-4f));
    // Vertex normals (recalculated) point outward too.
    for (size_t j = 0; j < 8; ++j) EXPECT_GT(Vector3::Dot(mesh.normals()[j], Vector3(v[j].x, v[j].y, 0)), 0);
}

TEST_F(LineGeneratorTest, BentTubeMitresAtTheBisectorAndStaysClosed) {
    // With resampling and smoothing off, the three children are the path itself, so ring 1
    // (vertices 8 to 15) sits right at the corner.
    line->_useResample = line->_useSpline = line->_useResampleSpline = false;
    AddChild({0, 0, 0});
    AddChild({0, 0, 2});
    AddChild({2, 0, 2});
    line->Generate();
    const engine::Mesh& mesh = *filter->sharedMesh;
    EXPECT_TRUE(ClosedAndConsistent(mesh));
    // The path arrives along +z and leaves along +x, so the sum of both directions, (1, 0, 1), is
    // the normal of the mitre plane. A zero dot product puts a vertex in that plane.
    Vector3 corner{0, 0, 2}, bisector = Vector3(1, 0, 1).normalized();
    for (size_t j = 0; j < 8; ++j) EXPECT_NEAR(Vector3::Dot(mesh.vertices()[8 + j] - corner, bisector), 0, 1e-4f);
}

TEST_F(LineGeneratorTest, SharedRingVerticesAndTooFewChildren) {
    line->_splitVertex = false;
    AddChild({0, 0, 0});
    AddChild({0, 0, 1});
    line->_useResample = line->_useSpline = line->_useResampleSpline = false;
    line->Generate();
    const engine::Mesh& mesh = *filter->sharedMesh;
    // Two rings of 5 vertices, 4 quads between them, 2 cap triangles at each end.
    EXPECT_EQ(mesh.vertexCount(), 10 + 12);
    // Four quads make 8 triangles and the two caps add 4, giving 12 * 3 = 36 indices.
    EXPECT_EQ(mesh.triangles().size(), size_t((8 + 4) * 3));
    EXPECT_TRUE(ClosedAndConsistent(mesh));

    // One child is too few for a tube. GetPoints then returns null, yet the filter still receives
    // a mesh, with no vertices in it.
    engine::Scene other;
    engine::GameObject& lone = other.CreateGameObject("Lone");
    auto* loneFilter = lone.AddComponent<engine::MeshFilter>();
    auto* loneLine = lone.AddComponent<LineGenerator>();
    other.CreateGameObject("OnlyChild", &lone.transform());
    loneLine->Generate();
    EXPECT_EQ(loneLine->GetPoints(), nullptr);
    ASSERT_TRUE(loneFilter->sharedMesh);
    EXPECT_EQ(loneFilter->sharedMesh->vertexCount(), 0);
}

// The cases cover all three axes, an odd division count and a height below the diameter. The
// centre (1, 2, 3) is off the origin so that a lost offset shows up.
TEST(CapsuleRendererTest, MeshIsClosedOutwardAndSizedAsAsked) {
    using Axis = Tovik::CapsuleRenderer::Axis;
    struct Case { float radius, height; Axis axis; int div; };
    for (Case c : {Case{0.5f, 2, Axis::Y, 8}, Case{0.5f, 0.4f, Axis::X, 8}, Case{1, 5, Axis::Z, 12},
                   Case{0.25f, 1, Axis::Y, 9}}) {
        SCOPED_TRACE(int(c.axis) * 100 + c.div);
        auto mesh = Tovik::CapsuleRenderer::BuildMesh(c.radius, c.height, c.axis, {1, 2, 3}, c.div);
        EXPECT_EQ(mesh->vertexCount(), c.div * c.div + 2);
        // With div = 8 there are 8 * 8 + 2 = 66 vertices and 8 * 8 * 2 = 128 triangles.
        EXPECT_EQ(mesh->triangles().size(), size_t(c.div * c.div * 2 * 3));
        EXPECT_TRUE(ClosedAndConsistent(*mesh));
        Vector3 axis = c.axis == Axis::X ? Vector3(1, 0, 0) : (c.axis == Axis::Y ? Vector3(0, 1, 0) : Vector3(0, 0, 1));
        // Half the length of the straight part. Radius 0.5 and height 2 give 0.5; height 0.4 would
        // give a negative length, so it becomes 0 and the shape is a sphere.
        float h = std::max(c.height - 2 * c.radius, 0.0f) / 2;
        auto outward = [&](Vector3 p) {
            Vector3 local = p - Vector3(1, 2, 3);
            // Clamping finds the nearest point on the capsule's inner segment. The vector from
            // there to p points outward on both the caps and the wall, and its length is the
            // distance compared with the radius.
            float along = std::clamp(Vector3::Dot(local, axis), -h, h);
            return local - axis * along;
        };
        EXPECT_TRUE(FacesPointOutward(*mesh, outward));
        float extent = 0;
        for (const Vector3& v : mesh->vertices()) {
            EXPECT_LE(outward(v).magnitude(), c.radius + 1e-4f);
            extent = std::max(extent, std::fabs(Vector3::Dot(v - Vector3(1, 2, 3), axis)));
        }
        // The tip lies at h + radius from the centre: 0.5 + 0.5 = 1 for height 2, but 0 + 0.5 for
        // height 0.4, where the radius wins.
        EXPECT_NEAR(extent, h + c.radius, 1e-4f);
    }
}

TEST(CapsuleRendererTest, ComponentSetsUpColliderAndSurvivesBadSizes) {
    engine::Scene scene;
    engine::GameObject& object = scene.CreateGameObject("Capsule");
    auto* capsule = object.AddComponent<Tovik::CapsuleRenderer>();
    capsule->radius = 0.3f;
    capsule->height = 3;
    capsule->axis = Tovik::CapsuleRenderer::Axis::Z;
    capsule->Generate();
    // The test adds neither a collider nor a mesh filter, so both must exist through the component
    // by the time Generate returns.
    auto* collider = object.GetComponent<engine::CapsuleCollider>();
    ASSERT_TRUE(collider);
    EXPECT_EQ(collider->radius, 0.3f);
    EXPECT_EQ(collider->height, 3);
    EXPECT_EQ(collider->direction, engine::CapsuleCollider::Z);
    ASSERT_TRUE(object.GetComponent<engine::MeshFilter>()->sharedMesh);

    engine::LogCapture log;
    // Radius, height and division count are all bad here, hence at least three errors. The
    // division count is cut from 1000 to 255, and the NaN radius must not reach the vertices.
    auto mesh = Tovik::CapsuleRenderer::BuildMesh(NAN, -1, Tovik::CapsuleRenderer::Axis::Y, {}, 1000);
    EXPECT_EQ(mesh->vertexCount(), 255 * 255 + 2);
    for (const Vector3& v : mesh->vertices()) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    EXPECT_GE(log.Count(engine::Log::Level::Error), 3);
}
