/*
 * Tests the tiling noise, its octave sum and the terrain mesh made from noise heights. PerlinNoise
 * holds a table of gradients that GetHeight reads for one octave, and GetValue combines octaves
 * into a weighted average. The engine's random generator is seeded before a noise object is built,
 * while sample coordinates come from a separate seeded generator, so runs repeat. The mesh tests
 * go from a grid of heights to vertices, triangles and collider.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "util/GradientNoise.h"
#include "util/PerlinNoise.h"
#include "util/PerlinNoiseMesh.h"

TEST(PerlinNoiseTest, TilesAtTheTableSizeAndVanishesOnTheGrid) {
    struct Case { int resolution; float worldSize; };
    for (Case c : {Case{4, 1}, Case{8, 10}, Case{16, 3.5f}}) {
        SCOPED_TRACE(c.resolution);
        engine::Random::InitState(3);
        PerlinNoise noise(0.5f, 1, c.resolution, c.worldSize);
        std::mt19937 random(1);
        // The range spans two tiles on either side of zero, so wrapping is tried for negative
        // coordinates too.
        std::uniform_real_distribution<float> coordinate(-2 * c.worldSize, 2 * c.worldSize);
        for (int k = 0; k < 500; ++k) {
            float x = coordinate(random), z = coordinate(random);
            float h = PerlinNoise::GetHeight(x, z, noise.vectorTable, c.resolution, c.worldSize);
            // Moving by one whole worldSize must land on the same gradients. The tolerance allows
            // for float rounding in the shifted coordinate.
            EXPECT_NEAR(h, PerlinNoise::GetHeight(x + c.worldSize, z, noise.vectorTable, c.resolution, c.worldSize), 2e-3f);
            EXPECT_NEAR(h, PerlinNoise::GetHeight(x, z - c.worldSize, noise.vectorTable, c.resolution, c.worldSize), 2e-3f);
        }
        // Gradient noise is zero at a grid corner because the offset to that corner is zero. For
        // resolution 8 and size 10, corners are 1.25 apart.
        float cell = c.worldSize / float(c.resolution);
        for (int i = -c.resolution; i <= c.resolution; ++i)
            EXPECT_NEAR(PerlinNoise::GetHeight(float(i) * cell, 2 * cell, noise.vectorTable, c.resolution, c.worldSize), 0, 1e-5f);
    }
}

TEST(PerlinNoiseTest, StaysWithinTheGradientBoundAndSumsOctaves) {
    engine::Random::InitState(11);
    PerlinNoise one(0.5f, 1, 8, 8), two(0.5f, 2, 8, 8);
    // Sharing one table lets the second octave be worked out by hand from the same gradients.
    two.vectorTable = one.vectorTable;
    // Both start outside the possible range on the wrong side, so the first sample replaces them.
    float lowest = 1, highest = -1;
    std::mt19937 random(2);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    for (int k = 0; k < 20000; ++k) {
        float x = coordinate(random), z = coordinate(random);
        float v = two.GetValue(x, z);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        float h1 = PerlinNoise::GetHeight(x, z, one.vectorTable, 8, 8);
        float h2 = PerlinNoise::GetHeight(2 * x, 2 * z, one.vectorTable, 8, 8);
        ASSERT_NEAR(one.GetValue(x, z), h1, 1e-6f);
        // The second octave has twice the frequency and half the weight. Dividing by 1 + 0.5 = 1.5
        // keeps the sum within the bound of a single octave.
        ASSERT_NEAR(v, (h1 + 0.5f * h2) / 1.5f, 1e-5f);
    }
    // Unit gradients bound a single octave (and so any average of octaves) by √2 / 2.
    EXPECT_GE(lowest, -0.7072f);
    EXPECT_LE(highest, 0.7072f);
    EXPECT_LT(lowest, -0.2f);  // and it does vary
    EXPECT_GT(highest, 0.2f);
    EXPECT_EQ(PerlinNoise::Interpolate(2, 4, 0.5f), 3);
}

TEST(PerlinNoiseTest, BadSettingsAndCoordinatesGiveFiniteNoise) {
    engine::LogCapture log;
    // All four arguments are invalid, and each logs an error and is replaced; the two counts and
    // the size become 1.
    PerlinNoise noise(NAN, 0, -3, 0);
    EXPECT_EQ(noise.octaves, 1);
    EXPECT_EQ(noise.tableResolution, 1);
    EXPECT_EQ(noise.tableWorldSize, 1);
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 4);
    EXPECT_EQ(noise.GetValue(NAN, 1), 0);
    EXPECT_EQ(noise.GetValue(INFINITY, 1), 0);
    // The size is 1 here, and -1e-9 wrapped into the tile is 1 - 1e-9, which a float can only hold
    // as 1.
    EXPECT_TRUE(std::isfinite(noise.GetValue(-1e-9f, 0.3f)));  // rounds onto the table's end
    EXPECT_EQ(GradientNoise::Perlin(NAN, 0), 0.5f);
}

TEST(PerlinNoiseMeshTest, DefaultTerrainHasTheGridsSizeAndWaterAtZero) {
    engine::Scene scene;
    engine::GameObject& object = scene.CreateGameObject("Terrain");
    auto* filter = object.AddComponent<engine::MeshFilter>();
    auto* collider = object.AddComponent<engine::MeshCollider>();
    auto* terrain = object.AddComponent<PerlinNoiseMesh>();
    terrain->Build();
    ASSERT_TRUE(filter->sharedMesh);
    const engine::Mesh& mesh = *filter->sharedMesh;
    EXPECT_EQ(mesh.vertexCount(), 10000);
    // 100 by 100 points enclose 99 * 99 squares of two triangles each, so 19602. Centred on the
    // origin at spacing 1, they run from -49.5 to 49.5.
    EXPECT_EQ(mesh.triangles().size(), 19602u * 3);
    EXPECT_NEAR(mesh.bounds().min().x, -49.5f, 1e-4f);
    EXPECT_NEAR(mesh.bounds().max().z, 49.5f, 1e-4f);
    ASSERT_TRUE(collider->sharedMesh);
    EXPECT_EQ(collider->sharedMesh->vertices.size(), 10000u);

    PerlinNoiseMesh::HeightGrid grid = terrain->BuildHeights();
    int water = 0, land = 0;
    for (int j = 0; j < grid.height; ++j)
        for (int i = 0; i < grid.width; ++i) {
            // The noise is sampled again at 0.1 per grid step to predict each cell: 0.5 or more is
            // flat water, anything lower is land up to height 5.
            float n = GradientNoise::Perlin(float(i) * 0.1f, float(j) * 0.1f);
            float h = grid.at(i, j).height;
            if (n >= 0.5f) {
                EXPECT_EQ(h, 0);
                ++water;
            } else {
                EXPECT_GT(h, 0);
                EXPECT_LE(h, 5);
                ++land;
            }
        }
    EXPECT_GT(water, 0);
    EXPECT_GT(land, 0);
    // Generated normals point up out of the terrain.
    for (const engine::Vector3& n : mesh.normals()) ASSERT_GT(n.y, 0);
}

TEST(PerlinNoiseMeshTest, TwoByTwoGridAndDegenerateGrids) {
    PerlinNoiseMesh::HeightGrid grid;
    grid.width = grid.height = 2;
    grid.cells.resize(4);
    grid.at(1, 1).height = 2;
    auto mesh = PerlinNoiseMesh::CreateHeightMesh(grid, false);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->vertices()[0], engine::Vector3(-0.5f, 0, -0.5f));
    EXPECT_EQ(mesh->vertices()[3], engine::Vector3(0.5f, 2, 0.5f));
    // Both triangles share the diagonal between vertices 0 and 3 and run along it in opposite
    // directions, which gives them the same winding.
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 3, 1, 3, 0, 2}));

    engine::LogCapture log;
    // A grid one point wide encloses no squares, so the result is null with a single error.
    grid.width = 1;
    grid.cells.resize(2);
    EXPECT_FALSE(PerlinNoiseMesh::CreateHeightMesh(grid, true));
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 1);
}
