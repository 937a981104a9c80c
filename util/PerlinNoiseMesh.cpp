/*
 * Builds a coloured height-field mesh from gradient noise and gives it to the components of its
 * game object. Start calls Build, which samples a square grid in BuildHeights, turns it into
 * vertices and triangles in CreateHeightMesh and hands the result to the mesh filter and the mesh
 * collider. CreateHeightMesh uses only its arguments, so it accepts other grids too, including
 * ones that are not square.
 */
#include "util/PerlinNoiseMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "util/GradientNoise.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

REFLECT_COMPONENT(PerlinNoiseMesh) {
    type.Field("m_threshold", &PerlinNoiseMesh::m_threshold).Field("m_scale", &PerlinNoiseMesh::m_scale);
}

void PerlinNoiseMesh::Start() { Build(); }

PerlinNoiseMesh::HeightGrid PerlinNoiseMesh::BuildHeights() const {
    // std::clamp would let NaN through, so values that are not finite are replaced by a default
    // before they can reach the heights.
    float threshold = std::isfinite(m_threshold) ? std::clamp(m_threshold, 0.0f, 1.0f) : 0.5f;
    float scale = std::isfinite(m_scale) ? std::clamp(m_scale, 0.05f, 0.3f) : 0.1f;
    HeightGrid grid;
    // A negative size would turn into a huge one in the cast to size_t below.
    grid.width = grid.height = std::max(sz, 0);
    grid.cells.resize(size_t(grid.width) * size_t(grid.height));
    for (int j = 0; j < grid.height; ++j)
        for (int i = 0; i < grid.width; ++i) {
            float n = GradientNoise::Perlin(float(i) * scale, float(j) * scale);
            HeightInfo& cell = grid.at(i, j);
            if (n < threshold) {
                // t grows from 0 at the threshold to 1 where the noise is 0, so the height rises
                // from the flat area without a step. Threshold 0.5 and noise 0.2 give t = 0.6, a
                // height of 0.6 · heightScale and the colour (0.34, 0.98, 0.18).
                float t = (threshold - n) / threshold;
                cell.height = t * heightScale;
                cell.vertCol = Color(1 - 1.1f * t, 0.8f + 0.3f * t, 0.9f - 1.2f * t, 1);
            } else {
                cell.height = 0;
                cell.vertCol = Color(0.3f, 0.5f, 0.9f, 1);
            }
        }
    return grid;
}

std::shared_ptr<engine::Mesh> PerlinNoiseMesh::CreateHeightMesh(const HeightGrid& _heightArr, bool _isUnitPerGrid) {
    int w = _heightArr.width, h = _heightArr.height;
    // With a single row or column, w − 1 or h − 1 would be 0 and the texture coordinates would
    // divide by it.
    if (w < 2 || h < 2 || _heightArr.cells.size() != size_t(w) * size_t(h)) {
        engine::Log::Error("[PerlinNoiseMesh.CreateHeightMesh] a height mesh needs at least 2 x 2 grid points, got " +
                           std::to_string(w) + " x " + std::to_string(h));
        return nullptr;
    }
    size_t count = size_t(w) * size_t(h);
    std::vector<Vector3> vertices(count), normals(count, Vector3::up);
    std::vector<Vector2> uv(count);
    std::vector<Color> colors(count);
    std::vector<Vector4> tangents(count, Vector4(1, 0, 0, 0));
    // Sets the extent of the mesh, which is centred on the origin. Five points across run from −2
    // to 2 with one unit per grid step, otherwise from −0.5 to 0.5.
    float sx = _isUnitPerGrid ? float(w - 1) : 1, sz = _isUnitPerGrid ? float(h - 1) : 1;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            size_t v = size_t(j * w + i);
            float fu = float(i) / float(w - 1), fv = float(j) / float(h - 1);
            const HeightInfo& cell = _heightArr.at(i, j);
            vertices[v] = {(fu - 0.5f) * sx, cell.height, (fv - 0.5f) * sz};
            uv[v] = {fu, fv};
            Color c = cell.vertCol;
            // All four channels, alpha included, are stored at a tenth of the cell's colour.
            colors[v] = Color(c.r * 0.1f, c.g * 0.1f, c.b * 0.1f, c.a * 0.1f);
        }
    std::vector<int> triangles;
    triangles.reserve(size_t(w - 1) * size_t(h - 1) * 6);
    for (int j = 0; j + 1 < h; ++j)
        for (int i = 0; i + 1 < w; ++i) {
            // Splits the cell along the diagonal from v00 to v11. With w = 3 the first cell gives
            // 0, 4, 1 and 4, 0, 3. Both triangles wind the same way, with (v11 − v00) × (v10 −
            // v00) pointing to +y on a flat cell; a reversed order would turn the surface over.
            int v00 = j * w + i, v10 = v00 + 1, v01 = v00 + w, v11 = v01 + 1;
            triangles.insert(triangles.end(), {v00, v11, v10, v11, v00, v01});
        }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "PerlinNoiseMesh";
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetTangents(tangents);
    mesh->SetUVs(uv);
    mesh->SetColors(colors);
    mesh->SetTriangles(triangles);
    // Replaces the upward placeholder normals with ones that follow the slopes, so it needs the
    // vertices and triangles set first.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

void PerlinNoiseMesh::Build() {
    std::shared_ptr<engine::Mesh> mesh = CreateHeightMesh(BuildHeights(), true);
    // Without a new mesh, the filter and the collider keep what they had.
    if (!mesh) return;
    if (auto* filter = gameObject().GetComponent<engine::MeshFilter>()) filter->sharedMesh = mesh;
    if (auto* collider = gameObject().GetComponent<engine::MeshCollider>()) {
        // Takes a copy of the indices to move into the collider, so the mesh shared with the
        // filter keeps its own.
        std::vector<int> triangles = mesh->triangles();
        collider->SetMesh(mesh->vertices(), std::move(triangles));
    }
}
