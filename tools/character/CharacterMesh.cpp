/*
 * Builds a skinned mesh out of capsules and spheres and writes it as JSON. Each shape lays out a
 * grid of vertices ring by ring through AddVertex, then joins neighbouring rings with two
 * triangles per cell through AddTriangle, which settles the winding and drops collapsed ones.
 * Positions, normals, texture coordinates and bones are parallel arrays, while triangle indices
 * are kept per sub-mesh. Shapes only append, so several can be added in turn before Write.
 */
#include "tools/character/CharacterMesh.h"

#include <cmath>
#include <sstream>

#include "engine/core/FloatText.h"
#include "engine/core/Mathf.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace character {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kSegments = 16;  ///< around a capsule's axis
constexpr int kCapRings = 4;   ///< from a cap's pole to its equator

/// +1 when the engine's own meshes wind their front faces so that the cross product of the first
/// two edges points outward, -1 when it points inward.
float FrontWinding() {
    // Worked out once, on the first call, and kept. The sphere is taken as centred on the origin,
    // so a triangle's centroid serves as its outward direction. Triangles too flat to tell are
    // skipped, and the first clear one decides for the whole engine.
    static const float sign = [] {
        auto sphere = engine::CreatePrimitiveMesh(engine::PrimitiveType::Sphere);
        const auto& v = sphere->vertices();
        const auto t = sphere->triangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            Vector3 a = v[size_t(t[i])], b = v[size_t(t[i + 1])], c = v[size_t(t[i + 2])];
            Vector3 n = Vector3::Cross(b - a, c - a);
            float d = Vector3::Dot(n, (a + b + c) / 3.0f);
            if (std::fabs(d) > 1e-6f) return d > 0 ? 1.0f : -1.0f;
        }
        return 1.0f;
    }();
    return sign;
}

// Gives two unit vectors perpendicular to the unit vector axis and to each other. The helper
// changes for a nearly vertical axis, since crossing up with itself would give zero and leave
// nothing to normalize.
void Basis(Vector3 axis, Vector3& u, Vector3& v) {
    Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up : Vector3::forward;
    u = Vector3::Cross(helper, axis).normalized();
    v = Vector3::Cross(axis, u).normalized();
}

std::string Number(float value) {
    // A tenth of a millimetre is all a character needs; it keeps the file small.
    float rounded = std::round(value * 1e4f) / 1e4f;
    // A value such as -0.00003 rounds to negative zero, which compares equal to 0 and is replaced
    // here by the positive one.
    if (rounded == 0) rounded = 0;  // no "-0"
    return engine::FormatFloat(rounded);
}

}  // namespace

// All four arrays grow together, so one index addresses the same vertex in each. Nothing is
// merged: points that coincide at a seam or a pole stay separate vertices and can carry different
// texture coordinates.
uint32_t CharacterMesh::AddVertex(int bone, Vector3 position, Vector3 normal, Vector2 uv) {
    _vertices.push_back(position);
    _normals.push_back(normal);
    _uv.push_back(uv);
    _bones.push_back(bone);
    return uint32_t(_vertices.size() - 1);
}

// Callers may pass the corners in either order. The point inside the shape tells which way is out,
// and the last two corners are swapped when the winding disagrees with FrontWinding(). subMesh
// indexes the list directly, so it must be below the count given to the constructor.
void CharacterMesh::AddTriangle(int subMesh, uint32_t i0, uint32_t i1, uint32_t i2, Vector3 inside) {
    Vector3 a = _vertices[i0], b = _vertices[i1], c = _vertices[i2];
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (n.sqrMagnitude() < 1e-14f) return;  // collapsed at a pole
    float outward = Vector3::Dot(n, (a + b + c) / 3.0f - inside);
    auto& list = _subMeshes[size_t(subMesh)];
    if ((outward > 0 ? 1.0f : -1.0f) == FrontWinding()) list.insert(list.end(), {i0, i1, i2});
    else list.insert(list.end(), {i0, i2, i1});
}

void CharacterMesh::AddCapsule(int subMesh, int bone, Vector3 a, Vector3 b, float radius, const UvMapping& uv) {
    Vector3 axis = b - a;
    const float length = axis.magnitude();
    // When both centres coincide there is no axis to normalize; up is used instead and the capsule
    // becomes a sphere.
    axis = length > 0 ? axis / length : Vector3::up;
    Vector3 u, v;
    Basis(axis, u, v);
    // Rings from the pole behind `a` to the pole beyond `b`: a cap, then the other cap.
    struct Ring { Vector3 centre; float along; };
    std::vector<Ring> rings;
    // along is the ring's offset on the axis in radii: -1, -0.92, -0.71, -0.38, 0 around a, then 0
    // up to 1 around b. The two equators, rings 4 and 5, have the same radius, and the strip
    // between them is the straight body.
    for (int i = 0; i <= kCapRings; ++i) rings.push_back({a, -std::cos(engine::Mathf::PI * 0.5f * float(i) / kCapRings)});
    for (int i = 0; i <= kCapRings; ++i) rings.push_back({b, std::sin(engine::Mathf::PI * 0.5f * float(i) / kCapRings)});
    const uint32_t first = uint32_t(_vertices.size());
    for (size_t r = 0; r < rings.size(); ++r) {
        const Ring& ring = rings[r];
        // Rounding can make along * along slightly larger than 1 at a pole; the clamp keeps the
        // square root from returning NaN.
        const float side = std::sqrt(std::max(0.0f, 1 - ring.along * ring.along));
        // Runs one past the last segment so that the first column is repeated: the same place
        // needs x = 0 on one side of the seam and x = 1 on the other.
        for (int s = 0; s <= kSegments; ++s) {
            const float angle = 2 * engine::Mathf::PI * float(s) / kSegments;
            Vector3 direction = axis * ring.along + (u * std::cos(angle) + v * std::sin(angle)) * side;
            // The direction doubles as the normal. The second texture parameter counts rings, not
            // distance, so the straight body covers 4/9 to 5/9 however long it is.
            AddVertex(bone, ring.centre + direction * radius, direction,
                      uv({float(s) / kSegments, float(r) / float(rings.size() - 1)}));
        }
    }
    const uint32_t stride = kSegments + 1;
    for (uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (uint32_t s = 0; s < uint32_t(kSegments); ++s) {
            // A ring holds 17 vertices, so with first = 0, ring 1 and segment 2 the corners are
            // 19, 20, 36 and 37.
            uint32_t i00 = first + r * stride + s, i01 = i00 + 1, i10 = i00 + stride, i11 = i10 + 1;
            // Halfway between the two ring centres lies on the axis, inside the capsule, also for
            // the long body strip.
            Vector3 inside = rings[r].centre * 0.5f + rings[r + 1].centre * 0.5f;
            AddTriangle(subMesh, i00, i10, i11, inside);
            AddTriangle(subMesh, i00, i11, i01, inside);
        }
    }
}

void CharacterMesh::AddSphere(int subMesh, int bone, Vector3 centre, float radius, const UvMapping& uv, int segments,
                              int rings) {
    const uint32_t first = uint32_t(_vertices.size());
    for (int r = 0; r <= rings; ++r) {
        const float latitude = engine::Mathf::PI * (float(r) / rings - 0.5f);
        for (int s = 0; s <= segments; ++s) {
            // Longitude 0 looks along +z, so a face painted at the middle of the map looks forward.
            const float longitude = 2 * engine::Mathf::PI * (float(s) / segments - 0.5f);
            Vector3 direction{std::cos(latitude) * std::sin(longitude), std::sin(latitude), std::cos(latitude) * std::cos(longitude)};
            AddVertex(bone, centre + direction * radius, direction, uv({float(s) / segments, float(r) / rings}));
        }
    }
    const uint32_t stride = uint32_t(segments + 1);
    for (uint32_t r = 0; r < uint32_t(rings); ++r) {
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            uint32_t i00 = first + r * stride + s, i01 = i00 + 1, i10 = i00 + stride, i11 = i10 + 1;
            // In the rows touching a pole two corners of each cell coincide, so one of the two
            // triangles has no area and AddTriangle drops it.
            AddTriangle(subMesh, i00, i10, i11, centre);
            AddTriangle(subMesh, i00, i11, i01, centre);
        }
    }
}

// The whole text is built in memory first and handed over in one call, whose result and error text
// go straight back to the caller.
bool CharacterMesh::Write(const std::filesystem::path& file, std::string& error) const {
    std::ostringstream out;
    // Writes one array under its key, eight elements to a line. The comma goes before each element
    // but the first, as JSON allows none after the last.
    auto list = [&](const char* key, auto&& each, size_t count, bool last = false) {
        out << "  \"" << key << "\": [";
        for (size_t i = 0; i < count; ++i) {
            if (i) out << ",";
            out << (i % 8 == 0 ? "\n    " : " ");
            each(i);
        }
        out << "\n  ]" << (last ? "\n" : ",\n");
    };
    out << "{\n";
    list("vertices", [&](size_t i) { out << Number(_vertices[i].x) << ", " << Number(_vertices[i].y) << ", " << Number(_vertices[i].z); },
         _vertices.size());
    list("normals", [&](size_t i) { out << Number(_normals[i].x) << ", " << Number(_normals[i].y) << ", " << Number(_normals[i].z); },
         _normals.size());
    list("uv", [&](size_t i) { out << Number(_uv[i].x) << ", " << Number(_uv[i].y); }, _uv.size());
    // Four bone indices followed by their four weights: the vertex's own bone has the full weight
    // 1, and the unused slots point to bone 0 with weight 0.
    list("boneWeights", [&](size_t i) { out << _bones[i] << ", 0, 0, 0, 1, 0, 0, 0"; }, _bones.size());
    list("bindposes",
         [&](size_t i) {
             for (int k = 0; k < 16; ++k) out << (k ? ", " : "") << Number(_bindposes[i].m[k]);
         },
         _bindposes.size());
    out << "  \"submeshes\": [";
    // Indices count from the start of the shared vertex arrays, not from the start of a sub-mesh,
    // so they are written as stored.
    for (size_t s = 0; s < _subMeshes.size(); ++s) {
        out << (s ? ",\n    [" : "\n    [");
        for (size_t i = 0; i < _subMeshes[s].size(); ++i) out << (i ? "," : "") << _subMeshes[s][i];
        out << "]";
    }
    out << "\n  ]\n}\n";
    return engine::WriteFileAtomically(file, out.str(), &error);
}

}  // namespace character
