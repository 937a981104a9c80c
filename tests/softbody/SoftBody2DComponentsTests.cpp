/*
 * Exercises the soft-body components wired together in a scene: a root that gathers its shapes,
 * physics and renderer, the renderer's lines and circles, and the two components that carry points
 * between a mesh and a shape. The fixture makes the root with its renderer and physics; each test
 * adds the squares it needs before Initialize, which is when they are gathered. Results are read
 * from counts and point arrays, so no picture is compared.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "softbody/SoftBody2D.h"
#include "softbody/SoftBody2DMesh.h"
#include "softbody/SoftBody2DMeshToShape.h"
#include "softbody/SoftBody2DPhysics.h"
#include "softbody/SoftBody2DRenderer.h"
#include "softbody/SoftBody2DShape.h"

namespace {

// Members are initialised in the order written, so the scene must come first and the root before
// the components hung below it.
struct SoftBodyComponentsTest : ::testing::Test {
    engine::Scene scene;
    engine::GameObject& root = scene.CreateGameObject("SoftBodies");
    SoftBody2D* softBody = root.AddComponent<SoftBody2D>();
    SoftBody2DRenderer* renderer = scene.CreateGameObject("Renderer", &root.transform()).AddComponent<SoftBody2DRenderer>();
    SoftBody2DPhysics* physics = scene.CreateGameObject("Physics", &root.transform()).AddComponent<SoftBody2DPhysics>();

    SoftBody2DShape& Square(const char* name, float x, float y) {
        engine::GameObject& object = scene.CreateGameObject(name, &root.transform());
        object.transform().SetPosition({x, y, 0});
        auto* shape = object.AddComponent<SoftBody2DShape>();
        // The corners are relative to the object, counter-clockwise from the bottom left, one unit
        // apart.
        shape->rawPoints = {{-0.5f, -0.5f, true}, {0.5f, -0.5f, true}, {0.5f, 0.5f, true}, {-0.5f, 0.5f, true}};
        return *shape;
    }
};

} // namespace

TEST_F(SoftBodyComponentsTest, InitializeGathersTheBodiesAndTheDrawingCoversThem) {
    Square("A", 0, 0);
    Square("B", 3, 0);
    softBody->Initialize();
    ASSERT_EQ(physics->shapes.size(), 2u);
    // Built points are in scene coordinates: the square at x = 3 has its first corner at 3 - 0.5 =
    // 2.5.
    EXPECT_EQ(physics->shapes[1]->points[0].x, 2.5f);
    EXPECT_EQ(physics->renderer.get(), renderer);

    softBody->drawSpring = softBody->drawShape = true;
    softBody->ManualUpdate(true, 2);
    softBody->Draw();
    // 8 springs and 8 edges as quads, 8 points as circles, 8 shape targets as circles.
    const ShapeMesh& mesh = renderer->shapeMesh();
    // A quad has 4 vertices and 2 triangles. A circle has 10 vertices, the centre and nine on the
    // rim, and so 8 triangles. That makes 64 + 160 = 224 vertices and (32 + 128) * 3 = 480
    // indices.
    EXPECT_EQ(mesh.vertexCount, 16 * 4 + 16 * 10);
    EXPECT_EQ(mesh.indexCount, (16 * 2 + 16 * 8) * 3);
}

TEST_F(SoftBodyComponentsTest, CircleFanAndDegenerateLine) {
    renderer->Initialize();
    renderer->Clear();
    EXPECT_TRUE(renderer->Circle(0, 0, 1));
    EXPECT_EQ(renderer->shapeMesh().vertexCount, 10);
    EXPECT_EQ(renderer->shapeMesh().indexCount, 8 * 3);
    EXPECT_NEAR(renderer->shapeMesh().vertices[1].y, 1, 1e-6f);  // the rim starts at the top
    renderer->Line(1, 1, 1, 1, 0.1f);  // zero length: nothing, and nothing divides by zero
    EXPECT_EQ(renderer->shapeMesh().vertexCount, 10);
}

TEST_F(SoftBodyComponentsTest, MeshFollowsTheBodyAndAnEmptyBodyLeavesItAlone) {
    SoftBody2DShape& body = Square("Body", 0, 0);
    body.Initialize();
    engine::GameObject& skin = scene.CreateGameObject("Skin");
    auto* filter = skin.AddComponent<engine::MeshFilter>();
    auto authored = std::make_shared<engine::Mesh>();
    std::vector<engine::Vector3> corners{{-0.5f, -0.5f, 0.2f}, {0.5f, -0.5f, 0.2f}, {0.5f, 0.5f, 0.2f}, {-0.5f, 0.5f, 0.2f}};
    authored->SetVertices(corners);
    authored->SetTriangles(std::vector<int>{0, 2, 1, 0, 3, 2});
    filter->sharedMesh = authored;
    auto* deform = skin.AddComponent<SoftBody2DMesh>();
    deform->shape = body;
    deform->Set();
    // The mesh corners are listed in the same order as the shape's points, so each vertex is bound
    // to the point with its own index.
    EXPECT_EQ(deform->pointIndices, (std::vector<int>{0, 1, 2, 3}));
    body.points[2].x = 2;
    deform->Draw();
    ASSERT_TRUE(deform->mesh);
    // Only x and y come from the body; z keeps the 0.2 of the authored mesh.
    EXPECT_EQ(deform->mesh->vertices()[2], engine::Vector3(2, 0.5f, 0.2f));

    uint32_t version = deform->mesh->version();
    body.points.clear();
    deform->Draw();
    // An unchanged version shows that Draw wrote nothing to the mesh once the body had no points.
    EXPECT_EQ(deform->mesh->version(), version);

    auto* toShape = skin.AddComponent<SoftBody2DMeshToShape>();
    // Puts the authored mesh back on the filter, so its four corners are the source for the new
    // points.
    filter->sharedMesh = authored;
    toShape->shape = body;
    toShape->add = true;
    size_t before = body.rawPoints.size();
    toShape->Set();
    EXPECT_EQ(toShape->rawPoints.size(), 4u);
    // With add set, the four new points join the square's own four instead of replacing them,
    // giving 8.
    EXPECT_EQ(body.rawPoints.size(), before + 4);
}
