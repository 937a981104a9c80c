/*
 * Checks that the shape builder turns runs of vertices into the right triangle indices, applies
 * its matrix to them and stops at its capacity, and that text drawn through it becomes quads of
 * four vertices. The tests fill a ShapeMesh between BeginShape and EndShape, then read its arrays
 * directly; Draw has to run before the engine mesh is read. Clear restarts the numbering at vertex
 * 0, so each index list can be written out by hand.
 */
#include <gtest/gtest.h>

#include "engine/canvas/Font.h"
#include "engine/render/Mesh.h"
#include "softbody/ShapeMesh.h"
#include "softbody/TextMesh.h"

namespace {

// The index array may be longer than the part in use, so the comparison stops at indexCount.
std::vector<int> Triangles(const ShapeMesh& mesh) {
    return std::vector<int>(mesh.indices.begin(), mesh.indices.begin() + mesh.indexCount);
}

void Emit(ShapeMesh& mesh, ShapeMesh::ShapeMode mode, int count) {
    mesh.BeginShape(mode);
    for (int i = 0; i < count; ++i) mesh.Vertex(float(i), 0, 0);
    mesh.EndShape();
}

} // namespace

TEST(ShapeMeshTest, ModesMakeTheirTriangles) {
    ShapeMesh mesh;
    mesh.Initialize();
    mesh.Clear();
    Emit(mesh, ShapeMesh::TRIANGLE_STRIP, 5);
    EXPECT_EQ(Triangles(mesh), (std::vector<int>{0, 1, 2, 3, 2, 1, 2, 3, 4}));
    mesh.Clear();
    Emit(mesh, ShapeMesh::QUADS, 3);  // too few vertices: no triangles, but the vertices are used
    Emit(mesh, ShapeMesh::TRIANGLE_FAN, 10);
    std::vector<int> fan = Triangles(mesh);
    // Ten fan vertices give 10 - 2 = 8 triangles, so 24 indices. Each starts at the fan's first
    // vertex, which is 3 because the unfinished quad used 0 to 2.
    ASSERT_EQ(fan.size(), 24u);
    for (size_t t = 0; t < fan.size(); t += 3) EXPECT_EQ(fan[t], 3);
    mesh.Clear();
    Emit(mesh, ShapeMesh::QUADS, 8);
    EXPECT_EQ(Triangles(mesh), (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    mesh.Clear();
    Emit(mesh, ShapeMesh::QUAD_STRIP, 6);
    // Six vertices make two quads that share the edge 2-3, each split into two triangles, hence 12
    // indices.
    EXPECT_EQ(Triangles(mesh), (std::vector<int>{2, 3, 1, 1, 0, 2, 4, 5, 3, 3, 2, 4}));
    mesh.Draw();
    EXPECT_EQ(mesh.mesh->vertexCount(), 6);
    EXPECT_EQ(mesh.mesh->triangles().size(), 12u);
}

TEST(ShapeMeshTest, MatrixPostMultipliesAndOverflowNeverWritesOutside) {
    ShapeMesh mesh;
    mesh.SetCapacity(2);  // 6 vertices, 6 indices
    mesh.Clear();
    mesh.Translate(10, 0);
    mesh.Scale(2);
    mesh.PushMatrix();
    mesh.RotateEulerZ(90);
    mesh.BeginShape(ShapeMesh::TRIANGLES);
    mesh.Vertex(1, 0, 0);
    mesh.Vertex(0, 0, 0);
    mesh.Vertex(0, 1, 0);
    EXPECT_TRUE(mesh.EndShape());
    // The last transform applies first: (1, 0) turns to (0, 1), doubles to (0, 2) and moves to
    // (10, 2).
    EXPECT_NEAR(mesh.vertices[0].x, 10, 1e-5f);  // turned in the scaled, translated frame
    EXPECT_NEAR(mesh.vertices[0].y, 2, 1e-5f);
    mesh.PopMatrix();
    mesh.PopMatrix();  // an empty stack leaves the matrix alone
    mesh.Color(255, 0, 0);
    Emit(mesh, ShapeMesh::TRIANGLES, 9);  // does not fit
    // Three of the six places were taken, so three of the nine vertices still land, and the
    // cut-off shape adds no indices.
    EXPECT_EQ(mesh.indexCount, 3);
    EXPECT_EQ(mesh.vertexCount, 6);
    EXPECT_TRUE(mesh.IsOverflowCapacity(1, 0));
    EXPECT_EQ(mesh.colors()[3], engine::Color(1, 0, 0, 1));
    mesh.Draw();
    EXPECT_EQ(mesh.mesh->vertexCount(), 6);
}

TEST(TextMeshTest, FirstLineOnlyMissingGlyphsAndCentring) {
    auto font = engine::Font::Default();
    if (!font) GTEST_SKIP() << "no font on this machine";
    ShapeMesh mesh;
    mesh.Initialize();
    TextMesh text(mesh, font, 30);
    mesh.Clear();
    // Text stops at the line break, so only the x makes a quad. The next text starts with a break
    // and therefore draws nothing.
    text.Text("x\ny", 1, 0, 0, 4, 1);
    EXPECT_EQ(mesh.vertexCount, 4);
    mesh.Clear();
    text.Text("\nhidden", 1, 0, 0, 4, 1);
    EXPECT_EQ(mesh.vertexCount, 0);

    // A character the font lacks takes the square glyph's place.
    TextMesh::CharacterInfo square, missing;
    ASSERT_TRUE(text.GetCharacterInfo(U'\u25A0', square));
    ASSERT_TRUE(text.GetCharacterInfo(U'\U0001F9FF', missing));
    EXPECT_EQ(square.uvTopLeft, missing.uvTopLeft);

    mesh.Clear();
    text.Text("Hi", 1, 5, 7, 4, 2);
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < mesh.vertexCount; ++i) {
        minX = std::min(minX, mesh.vertices[size_t(i)].x);
        maxX = std::max(maxX, mesh.vertices[size_t(i)].x);
    }
    EXPECT_NEAR((minX + maxX) / 2, 5, 0.1f);
    mesh.Clear();
    text.Text("", 1, 0, 0, 1, 1);
    EXPECT_EQ(mesh.vertexCount, 0);
}
