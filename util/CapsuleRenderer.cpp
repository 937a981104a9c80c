/*
 * Generates a capsule mesh at Start and puts it on the object with a matching collider. BuildMesh
 * works from its arguments alone: it lays rings of vertices from the top pole to the bottom one
 * and joins them with triangles. Generate adds the components the object lacks and feeds the same
 * fields to mesh and collider; later field changes take effect at the next Generate.
 */
#include "util/CapsuleRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

using engine::Quaternion;
using engine::Vector3;

namespace Tovik {

REFLECT_COMPONENT(CapsuleRenderer) {
    type.Field("radius", &CapsuleRenderer::radius)
        .Field("offset", &CapsuleRenderer::offset)
        .Field("axis", &CapsuleRenderer::axis)
        .Field("height", &CapsuleRenderer::height)
        .Field("div", &CapsuleRenderer::div)
        .Field("material", &CapsuleRenderer::material);
}

namespace {

// Rejects NaN and infinity as well as negatives, since they would spread into the vertex
// positions.
float SafeLength(float value, const char* name) {
    if (std::isfinite(value) && value >= 0) return value;
    engine::Log::Error(std::string("[CapsuleRenderer.Generate] ") + name + " must be finite and not negative; using 0");
    return 0;
}

} // namespace

void CapsuleRenderer::Start() { Generate(); }

std::shared_ptr<engine::Mesh> CapsuleRenderer::BuildMesh(float radius, float height, Axis axis, Vector3 offset, int div) {
    radius = SafeLength(radius, "radius");
    height = SafeLength(height, "height");
    // Fewer than 3 points enclose no area; 255 gives 255 * 255 + 2 = 65027 vertices, which a
    // 16-bit index can still address.
    if (div < 3 || div > 255) {
        engine::Log::Error("[CapsuleRenderer.Generate] div " + std::to_string(div) + " is outside 3 … 255; clamped");
        div = std::clamp(div, 3, 255);
    }
    static const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Each sweep axis is perpendicular to the capsule axis at the same index, so turning the pole
    // vector about it leads from one pole to the other.
    static const Vector3 sweeps[3] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}};
    int a = std::clamp(int(axis), 0, 2);
    Vector3 A = axes[a], S = sweeps[a];
    // Half the straight part: height 2 and radius 0.5 give 0.5. A height below twice the radius
    // gives 0, which leaves a sphere.
    float h = std::max(height - 2 * radius, 0.0f) / 2;
    Vector3 top = offset + A * h, bottom = offset - A * h;

    std::vector<Vector3> vertices;
    vertices.reserve(size_t(div * div + 2));
    vertices.push_back(top + A * radius);
    auto addRing = [&](Vector3 centre, int i) {
        Vector3 meridian = Quaternion::AngleAxis(float(i) * 180.0f / float(div), S) * (A * radius);
        for (int j = 0; j < div; ++j)
            vertices.push_back(centre + Quaternion::AngleAxis(float(j) * 360.0f / float(div), A) * meridian);
    };
    // Step div / 2 is built twice, once around each centre, and the band between the copies forms
    // the straight side. With div 8 that is 4 + 4 rings.
    for (int i = 1; i <= div / 2; ++i) addRing(top, i);
    for (int i = div / 2; i < div; ++i) addRing(bottom, i);
    vertices.push_back(bottom - A * radius);

    int last = int(vertices.size()) - 1;
    // Index 0 is the top pole, hence the 1. Adding div handles j = -1, because % keeps the sign:
    // with div 8, -1 becomes 7, the ring's last vertex.
    auto ringVertex = [&](int r, int j) { return 1 + r * div + ((j % div) + div) % div; };
    std::vector<int> triangles;
    // The exact count: two caps of 3 * div and div - 1 bands of 6 * div, or 384 indices with div
    // 8.
    triangles.reserve(size_t(div) * size_t(div) * 6);
    for (int j = 0; j < div; ++j) triangles.insert(triangles.end(), {0, ringVertex(0, j - 1), ringVertex(0, j)});
    for (int r = 1; r < div; ++r)
        for (int j = 0; j < div; ++j) {
            int qa = ringVertex(r, j - 1), qb = ringVertex(r, j), qc = ringVertex(r - 1, j), qd = ringVertex(r - 1, j - 1);
            triangles.insert(triangles.end(), {qa, qb, qc, qc, qd, qa});
        }
    // The ring vertices are in reverse order compared with the top cap, which keeps the winding
    // consistent over the whole surface.
    for (int j = 0; j < div; ++j) triangles.insert(triangles.end(), {last, ringVertex(div - 1, j), ringVertex(div - 1, j - 1)});

    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "CapsuleRendererMesh";
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
    return mesh;
}

void CapsuleRenderer::Generate() {
    engine::GameObject& object = gameObject();
    // Existing components are reused, so generating again does not add duplicates.
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = object.AddComponent<engine::MeshRenderer>();
    auto* filter = object.GetComponent<engine::MeshFilter>();
    if (!filter) filter = object.AddComponent<engine::MeshFilter>();
    auto* collider = object.GetComponent<engine::CapsuleCollider>();
    if (!collider) collider = object.AddComponent<engine::CapsuleCollider>();
    meshRenderer = renderer;
    meshFilter = filter;
    capsuleCollider = collider;

    mesh = BuildMesh(radius, height, axis, offset, div);
    // BuildMesh corrected only its own copies, so the fields are checked again here; a bad value
    // is logged twice.
    collider->radius = SafeLength(radius, "radius");
    collider->height = SafeLength(height, "height");
    collider->direction = std::clamp(int(axis), 0, 2);
    collider->center = offset;
    filter->sharedMesh = mesh;
    if (material) renderer->SetSharedMaterial(material);
}

} // namespace Tovik
