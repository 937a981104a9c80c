/*
 * Checks mesh geometry from four sources: generated primitives, arrays set by hand, JSON mesh
 * files, and a tube bent by bones. The winding tests share one rule: triangles are clockwise seen
 * from the front, and for such a triangle Cross(b - a, d - a) points out of the visible side. The
 * skinning test bakes the same renderer several times while its bones and object move, and
 * compares the results with the first bake and with the renderer's bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

// Compares each component on its own, so the tolerance limits the error per axis and not the
// distance. A failure is reported at a line in this helper, so callers in a loop need a
// SCOPED_TRACE to show which case failed.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(PrimitiveTest, ShapesHaveTheirSizesAndClockwiseOutwardFaces) {
    // The centre defaults to the origin. Only the cone sets it: its size of 1 around z 0.5 means
    // that it reaches from z 0 to z 1.
    struct Case { PrimitiveType type; const char* name; Vector3 size; Vector3 centre = Vector3::zero; };
    const Case cases[] = {{PrimitiveType::Cube, "Cube", {1, 1, 1}},         {PrimitiveType::Sphere, "Sphere", {1, 1, 1}},
                          {PrimitiveType::Capsule, "Capsule", {1, 2, 1}},   {PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}},
                          {PrimitiveType::Plane, "Plane", {10, 0, 10}},     {PrimitiveType::Quad, "Quad", {1, 1, 0}},
                          {PrimitiveType::Cone, "Cone", {1, 1, 1}, {0, 0, 0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = CreatePrimitiveMesh(c.type);
        ASSERT_TRUE(mesh);
        ExpectNear(mesh->bounds().center, c.centre, 1e-3f);
        ExpectNear(mesh->bounds().size(), c.size, 1e-3f);
        ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
        ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
        auto tris = mesh->triangles();
        ASSERT_FALSE(tris.empty());
        // The loop below reads three indices at a time, so a count that is not a multiple of three
        // would run past the end.
        ASSERT_EQ(tris.size() % 3, 0u);
        int wrong = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            const auto& v = mesh->vertices();
            const auto& n = mesh->normals();
            Vector3 a = v[size_t(tris[i])], b = v[size_t(tris[i + 1])], d = v[size_t(tris[i + 2])];
            Vector3 face = Vector3::Cross(b - a, d - a);
            // The normals are summed and not averaged, because only the sign of the products below
            // matters. In the same way a + b + d - c.centre * 3 is three times the offset of the
            // triangle's middle from the centre of the shape. Plane and Quad are left out of that
            // check because they are flat and have no inside.
            Vector3 normal = n[size_t(tris[i])] + n[size_t(tris[i + 1])] + n[size_t(tris[i + 2])];
            // A triangle without area has a zero cross product, so it counts as wrong too.
            if (Vector3::Dot(face, normal) <= 0) ++wrong;
            // Closed shapes: normals point away from the centre.
            if (c.type != PrimitiveType::Plane && c.type != PrimitiveType::Quad && Vector3::Dot(normal, a + b + d - c.centre * 3) < -1e-4f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
    // The quad faces a camera that looks along +z.
    EXPECT_EQ(GetPrimitiveMesh(PrimitiveType::Quad)->normals()[0], Vector3::back);
    // Repeated calls return one shared mesh for each type.
    EXPECT_EQ(GetPrimitiveMesh(PrimitiveType::Quad).get(), GetPrimitiveMesh(PrimitiveType::Quad).get());
}

TEST(MeshTest, RecalculatedNormalsFaceTheClockwiseSide) {
    Mesh mesh;
    const Vector3 v[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    mesh.SetVertices(v);
    const int tri[] = {0, 1, 2};  // clockwise seen from above
    mesh.SetTriangles(tri);
    // For these corners the edges are (0, 0, 1) and (1, 0, 0), and their cross product is (0, 1,
    // 0), which is up. Swapping the last two indices would turn the normal down.
    mesh.RecalculateNormals();
    ExpectNear(mesh.normals()[0], Vector3::up);
    // No call asks for the bounds to be computed, so the setters above have to keep them up to
    // date.
    ExpectNear(mesh.bounds().size(), {1, 0, 1});
}

TEST(MeshTest, SubMeshesKeepTheirOwnIndicesAndBadIndicesAreReported) {
    // This mesh is changed below, so it must be a new one and not the shared mesh from
    // GetPrimitiveMesh().
    auto mesh = CreatePrimitiveMesh(PrimitiveType::Quad);
    const int second[] = {0, 2, 1};
    mesh->SetTriangles(second, 1);
    EXPECT_EQ(mesh->subMeshCount(), 2);
    EXPECT_EQ(mesh->GetIndices(0).size(), 6u);
    EXPECT_EQ(mesh->GetIndices(1).size(), 3u);
    // triangles() joins all submeshes: the quad's 6 indices and the 3 added ones.
    EXPECT_EQ(mesh->triangles().size(), 9u);
    LogCapture log;
    const int bad[] = {0, 1, 99};
    mesh->SetTriangles(bad, 1);
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    // The slot held 1 before, so 0 shows that the new list was stored with its bad index replaced,
    // and not refused as a whole.
    EXPECT_EQ(mesh->GetIndices(1)[2], 0u);
    // The number lets a user of the mesh notice changed contents. The test asks only for a
    // different value, not for a larger one.
    const uint32_t version = mesh->version();
    mesh->Clear();
    EXPECT_NE(mesh->version(), version);
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_EQ(mesh->subMeshCount(), 0);
}

TEST(MeshTest, MeshFilesAreReadAndTheirMistakesNamed) {
    std::string error;
    auto mesh = Mesh::Parse(R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "uv": [0,0, 0,1, 1,0],
                               "submeshes": [[0, 1, 2]]})",
                            "Tri", "Meshes/Tri.mesh", &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_EQ(mesh->normals().size(), 3u);  // made when the file has none
    struct Case { const char* text; const char* expect; };
    // The rows break different rules: 5 numbers do not make whole vertices, index 5 lies past the
    // only vertex, and two uv pairs do not fit one vertex. The path "/submeshes/0" also tells
    // which submesh is wrong.
    const Case bad[] = {
        {"[1, 2]", "expected an object"},
        {R"({"vertices": [0,0,0, 1,0], "submeshes": []})", "/vertices"},
        {R"({"vertices": [0,0,0], "submeshes": [[0, 0, 5]]})", "/submeshes/0"},
        {R"({"vertices": [0,0,0], "uv": [0,0, 1,1], "submeshes": []})", "/uv"},
        {R"({"vertices": [0,0,0], "submeshes": [], "colour": []})", "/colour"},
        {R"({"vertices": [0,0,0], "boneWeights": [3,0,0,0, 1,0,0,0], "submeshes": []})", "/boneWeights"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.text);
        error.clear();
        EXPECT_FALSE(Mesh::Parse(c.text, "Bad", "Meshes/Bad.mesh", &error));
        EXPECT_NE(error.find("Meshes/Bad.mesh"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

TEST(SkinnedMeshTest, BonesBendTheMeshFromItsBindPose) {
    Scene scene;
    GameObject& go = scene.CreateGameObject("Tube");
    auto* skinned = go.AddComponent<SkinnedMeshRenderer>();
    skinned->sharedMesh = CreateSkinnedTubeMesh(2, 2, 0.1f);
    GameObject& root = scene.CreateGameObject("Root", &go.transform());
    GameObject& upper = scene.CreateGameObject("Upper", &root.transform());
    // Half way up the tube, which is 2 high. The bones must stand as they did when the mesh was
    // bound, or the first bake would already be deformed.
    upper.transform().SetLocalPosition({0, 1, 0});
    // The order matters: vertices refer to bones by their place in this list.
    skinned->bones = {&root.transform(), &upper.transform()};

    Mesh rest;
    skinned->BakeMesh(rest);
    ExpectNear(rest.bounds().size(), {0.2f, 2, 0.2f}, 1e-3f);

    // Turn the upper bone 90 degrees about z: the top end, fully bound to it, now points along -x.
    upper.transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    Mesh bent;
    skinned->BakeMesh(bent);
    const auto& v = bent.vertices();
    Vector3 tip = v.back();  // a vertex of the top ring
    // The top of the tube lies 1 above the upper bone at (0, 1, 0). The turn takes that offset
    // from (0, 1, 0) to (-1, 0, 0), so the middle of the top ends at (-1, 1, 0). Ring vertices lie
    // 0.1 from that middle, hence the tolerance of 0.15.
    EXPECT_NEAR(tip.x, -1, 0.15f);
    EXPECT_NEAR(tip.y, 1, 0.15f);
    // The base, bound to the root bone, does not move.
    ExpectNear(v.front(), rest.vertices().front(), 1e-4f);
    // The bounds follow the bones.
    EXPECT_LT(skinned->bounds().min().x, -0.9f);
    // Moving the whole object moves the skinned mesh with its bones, and the bounds still hold it.
    go.transform().SetPosition({5, 0, 0});
    Mesh moved;
    skinned->BakeMesh(moved);
    ExpectNear(moved.vertices().back(), tip, 1e-3f);  // baked in the renderer's own space
    // Bounds are in world space while baked vertices are local. The tip is therefore shifted by
    // the object's position here, and its old place must lie outside, so the bounds may not simply
    // grow.
    EXPECT_TRUE(skinned->bounds().Contains(tip + Vector3{5, 0, 0}));
    EXPECT_FALSE(skinned->bounds().Contains(tip));
}

} // namespace
