/*
 * Rebuilds drawable geometry from particle simulation results in LateUpdate, writing into the mesh
 * of the MeshFilter on the same object. A rope is cut into runs at its torn elements; each run is
 * sampled with CatmullRom, surrounded by rings of vertices and stitched with triangles. A soft
 * body already has a surface, so its points only change space. Both meshes end up in the local
 * space of the component's transform. The member vectors are scratch storage that each build
 * refills.
 */
#include "engine/render/RopeRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleRope.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/particles/SoftBody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace engine {

REFLECT_COMPONENT(RopeRenderer) {
    type.Field("sides", &RopeRenderer::sides).Field("subdivisions", &RopeRenderer::subdivisions).Field("radiusScale", &RopeRenderer::radiusScale);
}
REFLECT_COMPONENT(SoftBodyRenderer) {}

namespace {

// Gives p1 at t = 0 and p2 at t = 1. The slopes there are (p2 - p0) / 2 and (p3 - p1) / 2, so
// neighbouring segments join smoothly.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}

// Expects a unit vector. A nearly vertical v is crossed with right instead of up, since the cross
// product of parallel vectors vanishes.
Vector3 AnyPerpendicular(Vector3 v) {
    Vector3 other = std::abs(v.y) < 0.9f ? Vector3::up : Vector3::right;
    return Vector3::Cross(v, other).normalized();
}

} // namespace

bool RopeRenderer::BuildMesh(Mesh& mesh) {
    auto* rope = GetComponent<ParticleRope>();
    ParticleSolver* solver = rope ? rope->builtSolver() : nullptr;
    if (!solver) return false;
    const int count = rope->actorParticleCount();
    const int first = rope->firstParticle();
    // Fewer than 3 sides enclose no volume, and the spline parameter is divided by sub, so neither
    // may fall lower.
    const int ring = std::max(3, sides);
    const int sub = std::max(1, subdivisions);
    const float radius = rope->thickness * 0.5f * radiusScale;
    const Transform& t = transform();
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _triangles.clear();
    // Each run of particles joined by intact elements is one tube.
    int runStart = 0;
    // Element i - 1 joins particles i - 1 and i. With 5 particles and element 2 torn, the runs are
    // [0, 3) and [3, 5); i == count closes the last one.
    for (int i = 1; i <= count; ++i) {
        if (i < count && !rope->IsTorn(i - 1)) continue;
        const int runEnd = i;  // particles [runStart, runEnd)
        // A lone particle has no direction to sweep along, so it adds nothing.
        if (runEnd - runStart >= 2) {
            _points.clear();
            // Clamping repeats the end particles where the spline needs a neighbour beyond them,
            // so a piece is not bent by particles across a tear.
            auto at = [&](int k) { return t.InverseTransformPoint(solver->GetParticlePosition(first + std::clamp(k, runStart, runEnd - 1))); };
            for (int k = runStart; k + 1 < runEnd; ++k)
                for (int s = 0; s < sub; ++s) _points.push_back(CatmullRom(at(k - 1), at(k), at(k + 1), at(k + 2), float(s) / float(sub)));
            // The samples stop short of t = 1, so the last particle is added here: 3 particles
            // with 3 subdivisions give 2 × 3 + 1 = 7 points.
            _points.push_back(at(runEnd - 1));
            // Rings along the spline, turned by parallel transport so the tube does not twist.
            const int base = int(_vertices.size());
            Vector3 tangent = (_points[1] - _points[0]).normalized();
            Vector3 normal = AnyPerpendicular(tangent);
            float along = 0;
            for (size_t p = 0; p < _points.size(); ++p) {
                Vector3 next = p + 1 < _points.size() ? _points[p + 1] - _points[p] : _points[p] - _points[p - 1];
                // Coinciding points give no direction, so such a ring keeps the previous tangent
                // and normal.
                if (next.sqrMagnitude() > 1e-12f) {
                    Vector3 newTangent = next.normalized();
                    // Takes away the part of the old normal that lies along the new tangent. If
                    // almost nothing is left, a new perpendicular is picked.
                    normal = (normal - newTangent * Vector3::Dot(normal, newTangent));
                    normal = normal.sqrMagnitude() > 1e-12f ? normal.normalized() : AnyPerpendicular(newTangent);
                    tangent = newTangent;
                }
                if (p > 0) along += (_points[p] - _points[p - 1]).magnitude();
                Vector3 binormal = Vector3::Cross(tangent, normal);
                for (int r = 0; r < ring; ++r) {
                    float a = 2 * Mathf::PI * float(r) / float(ring);
                    Vector3 n = normal * std::cos(a) + binormal * std::sin(a);
                    _vertices.push_back(_points[p] + n * radius);
                    _normals.push_back(n);
                    _uv.push_back({float(r) / float(ring), along});
                }
            }
            const int rings = int(_points.size());
            for (int p = 0; p + 1 < rings; ++p)
                for (int r = 0; r < ring; ++r) {
                    // The % ring joins the last side to the first, and base skips the vertices of
                    // earlier runs. 7 rings of 8 vertices give 6 × 8 × 2 = 96 triangles.
                    int a = base + p * ring + r, b = base + p * ring + (r + 1) % ring;
                    int c = a + ring, d = b + ring;
                    _triangles.insert(_triangles.end(), {a, c, b, b, c, d});
                }
        }
        runStart = i;
    }
    // Outward faces are the front ones.
    for (size_t i = 0; i + 2 < _triangles.size(); i += 3) {
        Vector3 a = _vertices[size_t(_triangles[i])], b = _vertices[size_t(_triangles[i + 1])], c = _vertices[size_t(_triangles[i + 2])];
        // A face whose cross product points against its vertex normal is turned round by swapping
        // two corners.
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), _normals[size_t(_triangles[i])]) < 0) std::swap(_triangles[i + 1], _triangles[i + 2]);
    }
    mesh.Clear();
    mesh.MarkDynamic();
    mesh.SetVertices(_vertices);
    mesh.SetNormals(_normals);
    mesh.SetUVs(_uv);
    mesh.SetTriangles(_triangles);
    return true;
}

void RopeRenderer::LateUpdate() {
    // Without a built rope, BuildMesh returns before touching the mesh, which keeps its last
    // shape.
    if (auto* filter = GetComponent<MeshFilter>()) BuildMesh(*filter->mesh());
}

bool SoftBodyRenderer::BuildMesh(Mesh& mesh) {
    auto* body = GetComponent<SoftBody>();
    ParticleSolver* solver = body ? body->builtSolver() : nullptr;
    if (!solver) return false;
    body->GetSurface(_vertices);
    const Matrix4x4 toWorld = solver->localToWorld();
    const Transform& t = transform();
    // Goes from the solver's space through world space into this object's own.
    for (Vector3& v : _vertices) v = t.InverseTransformPoint(toWorld.MultiplyPoint(v));
    // Texture coordinates and triangles are sent only when the vertex count changes; otherwise the
    // mesh keeps them and gets new positions, bounds and normals.
    const bool fresh = mesh.vertexCount() != int(_vertices.size());
    if (fresh) mesh.Clear();
    mesh.MarkDynamic();
    mesh.SetVertices(_vertices);
    if (fresh) {
        mesh.SetUVs(body->surfaceUv());
        mesh.SetTriangles(body->surfaceTriangles());
    } else {
        mesh.RecalculateBounds();
    }
    mesh.RecalculateNormals();
    return true;
}

void SoftBodyRenderer::LateUpdate() {
    if (auto* filter = GetComponent<MeshFilter>()) BuildMesh(*filter->mesh());
}

} // namespace engine
