// Soft bodies filled from a mesh file instead of a primitive.
#include "ParticleFixture.h"

#include <cmath>
#include <sstream>

#include "engine/resources/Resources.h"
#include "support/TempDir.h"

namespace particles_test {
namespace {

/// A gem (an octahedron, corners 0.5 out along each axis) written as exporters do: every face
/// with vertices of its own, so that the mesh is closed only with coincident vertices as one.
std::string GemMesh(int skipFaces = 0) {
    std::ostringstream vertices, triangles;
    int face = 0, index = 0;
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2) {
                if (face++ < skipFaces) continue;
                vertices << (index ? "," : "") << 0.5 * sx << ",0,0, 0," << 0.5 * sy << ",0, 0,0," << 0.5 * sz;
                const bool flip = sx * sy * sz < 0;
                triangles << (index ? "," : "") << index << "," << (flip ? index + 2 : index + 1) << "," << (flip ? index + 1 : index + 2);
                index += 3;
            }
    return "{\"vertices\": [" + vertices.str() + "], \"submeshes\": [[" + triangles.str() + "]]}";
}

/// A closed unit cube of 8 shared corners.
const char* kCubeMesh = R"({"vertices": [-0.5,-0.5,-0.5, 0.5,-0.5,-0.5, 0.5,0.5,-0.5, -0.5,0.5,-0.5,
    -0.5,-0.5,0.5, 0.5,-0.5,0.5, 0.5,0.5,0.5, -0.5,0.5,0.5],
  "submeshes": [[0,2,1, 0,3,2, 4,5,6, 4,6,7, 0,1,5, 0,5,4, 3,7,6, 3,6,2, 0,4,7, 0,7,3, 1,2,6, 1,6,5]]})";

class SoftBodyMeshTest : public ParticleTest {
protected:
    SoftBodyMeshTest() {
        assets.Write("Meshes/Gem.mesh", GemMesh());
        assets.Write("Meshes/OpenGem.mesh", GemMesh(1));
        assets.Write("Meshes/Empty.mesh", R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "submeshes": []})");
        assets.Write("Meshes/Cube.mesh", kCubeMesh);
        Resources::SetRoots({assets.path()});
    }

    SoftBody& MeshBody(const char* name, const char* mesh, int resolution, Vector3 position = {}) {
        auto* body = Child(name, position).AddComponent<SoftBody>();
        body->mesh = mesh;
        body->resolution = resolution;
        return *body;
    }

    testing_support::TempDir assets;
};

TEST_F(SoftBodyMeshTest, ItFillsTheInsideOfTheMeshAndWearsItsSurface) {
    Wall({0, -0.5f, 0}, {20, 1, 20});
    SoftBody& gem = MeshBody("Gem", "Meshes/Gem", 8, {0, 1.2f, 0});
    gem.stiffness = 0.8f;
    const Quaternion tilt = Quaternion::Euler(25, 0, 35);  // so that it falls over onto a face
    gem.transform().SetRotation(tilt);
    const int count = solver->particleCount();
    // The gem holds a sixth of its bounding box: about 512 / 6 lattice points, all inside it.
    EXPECT_GT(count, 50);
    EXPECT_LT(count, 130);
    for (int i = 0; i < count; ++i) {
        const Vector3 p = Quaternion::Inverse(tilt) * (Particle(gem, i) - Vector3{0, 1.2f, 0});
        EXPECT_LE(std::abs(p.x) + std::abs(p.y) + std::abs(p.z), 0.5f + 1e-4f) << i;
    }
    std::vector<Vector3> surface;
    gem.GetSurface(surface);
    ASSERT_EQ(surface.size(), 24u);
    ASSERT_EQ(gem.surfaceTriangles().size(), 24u);
    // Dropped on the floor it tumbles and settles, its corners still half a metre from its centre.
    Step(200);
    gem.GetSurface(surface);
    float lowest = 10;
    for (const Vector3& v : surface) {
        lowest = std::min(lowest, v.y);
        EXPECT_NEAR(Vector3::Distance(v, gem.center()), 0.5f, 0.08f);
    }
    EXPECT_NEAR(lowest, 0, 0.08f);
}

TEST_F(SoftBodyMeshTest, BadMeshesAreLeftOutNamingTheObjectAndTheProblem) {
    struct Case {
        const char* name;
        const char* mesh;
        int resolution;
        const char* field;
        const char* problem;
    } cases[] = {
        {"Missing", "Meshes/Nothing", 6, "'mesh'", "no mesh \"Meshes/Nothing\""},
        {"Empty", "Meshes/Empty", 6, "'mesh'", "the mesh is empty"},
        {"Open", "Meshes/OpenGem", 6, "'mesh'", "is not closed (3 edges"},
        {"Huge", "Meshes/Cube", 32, "'resolution'", "more than 2000 particles"},
    };
    LogCapture log;
    for (const Case& c : cases) MeshBody(c.name, c.mesh, c.resolution);
    SoftBody& good = MeshBody("Good", "Meshes/Cube", 4, {5, 0, 0});
    Step(2);
    EXPECT_EQ(solver->particleCount(), 64);
    EXPECT_EQ(good.actorParticleCount(), 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(log.Contains("Levels/Level_Test object 'Solver/" + std::string(c.name) + "' field " + c.field));
        EXPECT_TRUE(log.Contains(c.problem));
    }
}

} // namespace
} // namespace particles_test
