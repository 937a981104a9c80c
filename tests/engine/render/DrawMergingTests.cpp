// Fewer draw calls for the same picture: level geometry merged into static batches, and
// neighbouring sub-meshes of alike materials drawn as one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/StaticBatches.h"
#include "engine/resources/Resources.h"

using namespace engine;
using render_test::kBlue;
using render_test::kGreen;
using render_test::kRed;
using render_test::Near;
using render_test::RenderFixture;

namespace {

class DrawMergingTest : public RenderFixture {
protected:
    const RenderPipeline::Stats& stats() { return scene->Service<RenderPipeline>().stats(); }

    GameObject& Cube(const std::shared_ptr<const Material>& material, Vector3 position) {
        GameObject& go = CreatePrimitive(*scene, PrimitiveType::Cube);
        go.transform().SetPosition(position);
        go.GetComponent<MeshRenderer>()->SetSharedMaterial(material);
        return go;
    }
    static std::shared_ptr<Material> Unlit(Color color) {
        auto material = Material::Create("Unlit");
        material->SetColor(color);
        return material;
    }
    /// Renders until still renderers have settled into batches; returns the last frame.
    PixelImage RenderSettled() {
        PixelImage frame;
        for (int i = 0; i <= StaticBatches::kSettleFrames + 1; ++i) frame = RenderFrame();
        return frame;
    }
    Color32 PixelAt(const PixelImage& frame, Vector3 world) {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return frame.at(int(s.x), int(s.y));
    }
};

// Three red shapes in a row and a green cube: two materials, so two draws once batched.
TEST_F(DrawMergingTest, StillShapesSharingAMaterialBecomeOneDrawWithTheSamePicture) {
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    auto red = Unlit(Color::red);
    const std::pair<PrimitiveType, float> shapes[] = {{PrimitiveType::Cube, -2.5f}, {PrimitiveType::Sphere, 0}, {PrimitiveType::Cylinder, 2.5f}};
    for (auto [type, x] : shapes) {
        GameObject& go = CreatePrimitive(*scene, type);
        go.transform().SetPosition({x, 2, 0});
        go.GetComponent<MeshRenderer>()->SetSharedMaterial(red);
    }
    Cube(Unlit(Color::green), {0, -2, 0});
    PixelImage before = RenderFrame();
    EXPECT_EQ(stats().drawCalls, 4);
    PixelImage after = RenderSettled();
    EXPECT_EQ(stats().batchedRenderers, 4);
    EXPECT_EQ(stats().drawCalls, 2);
    for (int y = 0; y < before.height; y += 4)
        for (int x = 0; x < before.width; x += 4) ASSERT_TRUE(Near(after.at(x, y), before.at(x, y), 2)) << "at " << x << ", " << y;
}

// The first change of a batched renderer takes it out before the frame is drawn; the rest of
// its batch keeps drawing.
TEST_F(DrawMergingTest, ABatchedRendererThatChangesIsDrawnAsItIsNowInThatVeryFrame) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> change;
        Vector3 lookAt;  ///< where the change shows
        Color32 expected;
        std::function<void(GameObject&)> prepare = nullptr;  ///< before it settles
    };
    const Case cases[] = {
        {"moved", [](GameObject& go) { go.transform().SetPosition({0, -3, 0}); }, {0, -3, 0}, kRed},
        {"moved away", [](GameObject& go) { go.transform().SetPosition({0, -3, 0}); }, {0, 2, 0}, kBlue},
        {"own material recoloured", [](GameObject& go) { go.GetComponent<MeshRenderer>()->material()->SetColor(Color::green); },
         {0, 2, 0}, kGreen},
        {"material swapped", [](GameObject& go) { go.GetComponent<MeshRenderer>()->SetSharedMaterial(Unlit(Color::green)); },
         {0, 2, 0}, kGreen},
        {"disabled", [](GameObject& go) { go.GetComponent<MeshRenderer>()->SetEnabled(false); }, {0, 2, 0}, kBlue},
        {"deactivated", [](GameObject& go) { go.SetActive(false); }, {0, 2, 0}, kBlue},
        {"mesh rebuilt", [](GameObject& go) {
             Mesh* mesh = go.GetComponent<MeshFilter>()->mesh();
             std::vector<Vector3> moved(mesh->vertices());
             for (Vector3& v : moved) v.y -= 5;
             mesh->SetVertices(moved);
         }, {0, -3, 0}, kRed, [](GameObject& go) { go.GetComponent<MeshFilter>()->mesh(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = std::make_unique<Scene>();
        Scene::SetActive(scene.get());
        AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
        auto red = Unlit(Color::red);
        Cube(red, {-2.5f, 2, 0});
        GameObject& changing = Cube(red, {0, 2, 0});
        Cube(red, {2.5f, 2, 0});
        if (c.prepare) c.prepare(changing);
        RenderSettled();
        ASSERT_EQ(stats().batchedRenderers, 3);
        c.change(changing);
        PixelImage frame = RenderFrame();
        EXPECT_TRUE(Near(PixelAt(frame, c.lookAt), c.expected));
        EXPECT_TRUE(Near(PixelAt(frame, {-2.5f, 2, 0}), kRed));
        EXPECT_TRUE(Near(PixelAt(frame, {2.5f, 2, 0}), kRed));
        EXPECT_EQ(stats().batchedRenderers, 2);
        // Taken out for good: standing still again does not bring it back.
        RenderSettled();
        EXPECT_EQ(stats().batchedRenderers, 2);
    }
}

// Culling stays per renderer: a camera that does not see a piece does not draw it.
TEST_F(DrawMergingTest, APieceACameraDoesNotSeeIsNotDrawnFromTheBatch) {
    Camera& camera = AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    auto red = Unlit(Color::red);
    Cube(red, {-2.5f, 0, 0});
    GameObject& hidden = Cube(red, {0, 0, 0});
    Cube(red, {2.5f, 0, 0});
    hidden.layer = 5;
    camera.cullingMask = ~(1 << 5);
    PixelImage frame = RenderSettled();
    EXPECT_EQ(stats().batchedRenderers, 3);
    EXPECT_TRUE(Near(PixelAt(frame, {0, 0, 0}), kBlue));
    EXPECT_TRUE(Near(PixelAt(frame, {-2.5f, 0, 0}), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, {2.5f, 0, 0}), kRed));
    EXPECT_EQ(stats().drawCalls, 2);  // the runs on either side of the hidden piece
}

TEST_F(DrawMergingTest, WhatCannotBeMergedInWorldSpaceIsNeverBatched) {
    LogCapture quiet;
    // A shader that reads the object's own space (its matrix) would see the identity in a batch.
    auto objectSpace = Shader::Parse(
        "#include \"Common.glsl\"\n#ifdef VERTEX\nout vec3 vLocal;\nvoid main() { vec3 p, n; ObjectToWorld(p, n); vLocal = aPosition;\n"
        "gl_Position = uViewProj * vec4(p, 1.0); }\n#endif\n#ifdef FRAGMENT\nin vec3 vLocal;\nout vec4 c;\nvoid main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n#endif\n",
        "ObjectSpace", "Shaders/ObjectSpace.glsl", [](const std::string& name) { return Resources::LoadText("Shaders/" + name); }, nullptr);
    ASSERT_TRUE(objectSpace);
    EXPECT_FALSE(objectSpace->worldSpaceMergeable);
    EXPECT_TRUE(Shader::Find("Lit")->worldSpaceMergeable);

    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    auto seeThrough = Unlit(Color(1, 0, 0, 0.5f));
    seeThrough->renderQueue = Shader::Transparent;
    Cube(seeThrough, {-2.5f, 0, 0});
    Cube(std::make_shared<Material>(objectSpace), {0, 0, 0});
    GameObject& lines = Cube(Unlit(Color::red), {2.5f, 0, 0});
    auto lineMesh = std::make_shared<Mesh>(*CreatePrimitiveMesh(PrimitiveType::Cube));
    const std::vector<int> segment{0, 1};
    lineMesh->SetIndices(std::span<const int>(segment), Mesh::Topology::Lines, 0);
    lines.GetComponent<MeshFilter>()->sharedMesh = lineMesh;
    RenderSettled();
    EXPECT_EQ(stats().batchedRenderers, 0);
}

// A ragdoll-like mesh: parts with materials of equal values are one draw, a part whose
// material differs is its own; the shadow pass draws all the opaque parts at once.
TEST_F(DrawMergingTest, NeighbouringSubMeshesOfAlikeMaterialsAreOneDraw) {
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    GameObject& sun = scene->CreateGameObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(50, 0, 0));
    sun.AddComponent<Light>();
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> vertices;
    std::vector<std::vector<int>> parts(3);
    for (int part = 0; part < 3; ++part) {
        const float x = float(part) * 2.5f - 2.5f;
        const int base = int(vertices.size());
        vertices.insert(vertices.end(), {{x - 1, -1, 0}, {x - 1, 1, 0}, {x + 1, 1, 0}, {x + 1, -1, 0}});
        parts[size_t(part)] = {base, base + 1, base + 2, base, base + 2, base + 3};
    }
    mesh->SetVertices(vertices);
    for (int part = 0; part < 3; ++part) mesh->SetTriangles(std::span<const int>(parts[size_t(part)]), part);
    GameObject& go = scene->CreateGameObject("Figure");
    go.AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto* renderer = go.AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials({Unlit(Color::red), Unlit(Color::red), Unlit(Color::green)});

    PixelImage frame = RenderFrame();
    EXPECT_EQ(stats().shadowCasterDraws, 1);
    EXPECT_EQ(stats().drawCalls - stats().shadowCasterDraws, 2);
    EXPECT_TRUE(Near(PixelAt(frame, {-2.5f, 0, 0}), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, {0, 0, 0}), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, {2.5f, 0, 0}), kGreen));
    // A part whose own material changes is drawn apart from then on.
    renderer->GetMaterial(1)->SetColor(Color::green);
    frame = RenderFrame();
    EXPECT_EQ(stats().drawCalls - stats().shadowCasterDraws, 2);
    EXPECT_TRUE(Near(PixelAt(frame, {0, 0, 0}), kGreen));
    renderer->GetMaterial(1)->SetColor(Color::blue);
    frame = RenderFrame();
    EXPECT_EQ(stats().drawCalls - stats().shadowCasterDraws, 3);
    EXPECT_TRUE(Near(PixelAt(frame, {0, 0, 0}), kBlue));
}

// Things that move (so never batch) but share a mesh and a material: one instanced draw, each
// copy placed, turned, scaled and lit as its own draw placed it.
TEST_F(DrawMergingTest, CopiesOfOneMeshAndMaterialAreOneInstancedDrawThatLooksLikeSeparateDraws) {
    AddCamera({0, 0, -10}, Color(0, 0, 1, 1));
    GameObject& sun = scene->CreateGameObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(40, 30, 0));
    sun.AddComponent<Light>();
    auto lit = Material::Create("Lit");
    lit->SetColor(Color(0.9f, 0.6f, 0.3f, 1));
    GameObject& first = Cube(lit, {-2.5f, 1, 0});
    first.transform().SetRotation(Quaternion::Euler(20, 35, 10));
    first.transform().SetLocalScale({1.5f, 0.8f, 1});
    const Vector3 samples[] = {{-2.5f, 1, -0.6f}, {-2.0f, 1.2f, -0.6f}, {-3.0f, 0.8f, -0.6f}};
    PixelImage alone = RenderFrame();
    EXPECT_EQ(stats().drawCalls - stats().shadowCasterDraws, 1);

    GameObject& second = Cube(lit, {2.5f, 1, 0});
    second.transform().SetRotation(Quaternion::Euler(-30, 10, 45));
    Cube(lit, {0, -2.5f, 0}).transform().SetLocalScale({3, 0.5f, 0.5f});
    PixelImage together = RenderFrame();
    EXPECT_EQ(stats().drawCalls - stats().shadowCasterDraws, 1);
    EXPECT_EQ(stats().shadowCasterDraws, 1);
    EXPECT_EQ(stats().batchedRenderers, 0);
    for (const Vector3& p : samples) EXPECT_TRUE(Near(PixelAt(together, p), PixelAt(alone, p), 3)) << "at " << p;
    EXPECT_FALSE(Near(PixelAt(together, {2.5f, 1, -0.8f}), kBlue, 20));
    EXPECT_FALSE(Near(PixelAt(together, {1.2f, -2.5f, -0.3f}), kBlue, 20));
    EXPECT_TRUE(Near(PixelAt(together, {2.5f, -2.5f, 0}), kBlue));
}

// Batched casters still cast: the floor behind a still cube is darker in its shadow, both with
// the four-tap soft shadows and the one-tap ones of low quality, and a floor that does not
// receive shadows stays lit.
TEST_F(DrawMergingTest, BatchedCastersShadowTheFloorAtEveryShadowQuality) {
    Camera& camera = AddCamera({0, 10, 0}, Color(0, 0, 0, 1));
    camera.transform().SetRotation(Quaternion::Euler(90, 0, 0));
    GameObject& floor = CreatePrimitive(*scene, PrimitiveType::Plane);
    GameObject& cube = CreatePrimitive(*scene, PrimitiveType::Cube);
    cube.transform().SetPosition({0, 2, 0});
    cube.transform().SetLocalScale({2, 2, 2});
    GameObject& sun = scene->CreateGameObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(60, 0, 0));
    Light* light = sun.AddComponent<Light>();
    light->shadowStrength = 1;
    const Vector3 shaded{0, 0, 2.2f}, open{0, 0, -3.5f};
    auto brightness = [](Color32 c) { return c.r + c.g + c.b; };

    struct Case { const char* name; bool softQuality; Light::Shadows shadows; bool floorReceives; };
    const Case cases[] = {{"soft", true, Light::Shadows::Soft, true},
                          {"low quality", false, Light::Shadows::Soft, true},
                          {"hard", true, Light::Shadows::Hard, true},
                          {"floor not receiving", true, Light::Shadows::Soft, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QualityPreset preset = QualitySettings::presets()[2];
        preset.softShadows = c.softQuality;
        QualitySettings::SetActivePreset(preset);
        light->shadows = c.shadows;
        floor.GetComponent<MeshRenderer>()->receiveShadows = c.floorReceives;
        PixelImage frame = RenderSettled();
        const int inShadow = brightness(PixelAt(frame, shaded)), inLight = brightness(PixelAt(frame, open));
        if (c.floorReceives) {
            EXPECT_LE(stats().shadowCasterDraws, 1);  // the floor and the cube in one shadow batch (or its kept depth)
            EXPECT_LT(inShadow, inLight * 0.8) << "shadowed " << PixelAt(frame, shaded) << ", lit " << PixelAt(frame, open);
        } else {
            EXPECT_NEAR(inShadow, inLight, 12);
        }
    }
}

// The still casters' depth is kept between frames: a caster that leaves its batch, and a view
// that moves, must not leave their old shadow behind.
TEST_F(DrawMergingTest, TheKeptShadowOfStillCastersFollowsACasterThatMovesAndAViewThatMoves) {
    Camera& camera = AddCamera({0, 10, 0}, Color(0, 0, 0, 1));
    camera.transform().SetRotation(Quaternion::Euler(90, 0, 0));
    CreatePrimitive(*scene, PrimitiveType::Plane).transform().SetLocalScale({3, 1, 3});
    GameObject& cube = CreatePrimitive(*scene, PrimitiveType::Cube);
    cube.transform().SetPosition({0, 2, 0});
    cube.transform().SetLocalScale({2, 2, 2});
    GameObject& sun = scene->CreateGameObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(60, 0, 0));
    sun.AddComponent<Light>()->shadowStrength = 1;
    auto brightness = [](Color32 c) { return c.r + c.g + c.b; };
    const Vector3 shaded{0, 0, 2.2f}, open{0, 0, -3.5f};
    PixelImage frame = RenderSettled();
    const int lit = brightness(PixelAt(frame, open));
    ASSERT_LT(brightness(PixelAt(frame, shaded)), lit * 0.8);
    frame = RenderFrame();  // drawn from the kept depth
    EXPECT_LT(brightness(PixelAt(frame, shaded)), lit * 0.8);

    cube.transform().SetPosition({-3, 2, 0});
    frame = RenderFrame();
    EXPECT_NEAR(brightness(PixelAt(frame, shaded)), lit, 12) << "the shadow stayed where the cube was";
    EXPECT_LT(brightness(PixelAt(frame, {-3, 0, 2.2f})), lit * 0.8);

    cube.transform().SetPosition({3, 2, 0});
    RenderSettled();
    camera.transform().SetPosition({3, 10, 0});
    frame = RenderFrame();
    EXPECT_LT(brightness(PixelAt(frame, {3, 0, 2.2f})), lit * 0.8);
    EXPECT_NEAR(brightness(PixelAt(frame, {3, 0, -3.5f})), lit, 12);
}

} // namespace
