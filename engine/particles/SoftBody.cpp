/*
 * Builds a soft body's particles and its visible surface, then poses that surface from the moving
 * particles. BuildInto checks the settings, gets a local-space point lattice from either the
 * primitive or the mesh path, and adds it to the solver's state as particles plus one shape
 * cluster. BindSurface then ties each surface vertex to its nearest particle. Later, GetSurface,
 * center and rotation read the solver's state and find the cluster again by its first particle
 * index. The lattice order is shared by particles, rest shape and vertex bindings, so it has to
 * stay the same throughout a build.
 */
#include "engine/particles/SoftBody.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/particles/ParticleState.h"
#include "engine/particles/SoftBodyMesh.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

// No ranges are declared here; the limits on these values are enforced in BuildInto and the two
// lattice methods when the body is built.
REFLECT_COMPONENT(SoftBody) {
    type.Field("solver", &SoftBody::solver)
        .Field("primitive", &SoftBody::primitive)
        .Field("mesh", &SoftBody::mesh)
        .Field("size", &SoftBody::size)
        .Field("resolution", &SoftBody::resolution)
        .Field("mass", &SoftBody::mass)
        .Field("stiffness", &SoftBody::stiffness)
        .Field("plasticity", &SoftBody::plasticity)
        .Field("plasticYield", &SoftBody::plasticYield);
}

namespace {

/// A (res × res) grid of vertices on each face of the lattice box, each one a boundary particle.
void CubeSurface(int res, std::vector<Vector3>& vertices, std::vector<int>& triangles, std::vector<Vector2>& uv,
                 Vector3 half) {
    for (int axis = 0; axis < 3; ++axis)
        for (int side = -1; side <= 1; side += 2) {
            // The two in-face axes follow the normal axis cyclically, so axis 1 (y) gives u = 2
            // (z) and v = 0 (x). Opposite sides use the same u and v, which leaves one of each
            // pair wound inward until BindSurface turns it.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // Each face owns its vertices, so its uv can run 0 to 1 independently and edges are
            // not shared. With res 5 that makes 6 × 25 = 150 vertices. The divisions by res - 1
            // below need res to be at least 2, which LatticeOfPrimitive checks first.
            const int base = int(vertices.size());
            for (int j = 0; j < res; ++j)
                for (int i = 0; i < res; ++i) {
                    Vector3 p;
                    p[axis] = half[axis] * float(side);
                    p[u] = -half[u] + 2 * half[u] * float(i) / float(res - 1);
                    p[v] = -half[v] + 2 * half[v] * float(j) / float(res - 1);
                    vertices.push_back(p);
                    uv.push_back({float(i) / float(res - 1), float(j) / float(res - 1)});
                }
            for (int j = 0; j + 1 < res; ++j)
                for (int i = 0; i + 1 < res; ++i) {
                    int a = base + j * res + i, b = a + 1, c = a + res, d = c + 1;
                    triangles.insert(triangles.end(), {a, c, b, b, c, d});
                }
        }
}

void SphereSurface(float radius, std::vector<Vector3>& vertices, std::vector<int>& triangles, std::vector<Vector2>& uv) {
    const int rings = 12, segments = 18;
    for (int r = 0; r <= rings; ++r) {
        float theta = Mathf::PI * float(r) / float(rings);
        // Runs to segments inclusive: the last column repeats the first one's positions with u = 1
        // instead of 0, so the texture does not wrap backwards across the seam. A row therefore
        // holds 19 vertices, the stride used for the triangle indices below.
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * Mathf::PI * float(s) / float(segments);
            vertices.push_back(Vector3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)} * radius);
            uv.push_back({float(s) / float(segments), 1 - float(r) / float(rings)});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            int a = r * (segments + 1) + s, b = a + 1, c = a + segments + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
}

} // namespace

// Returns false in every case, so a check can log and leave its bool method in one return
// statement.
bool SoftBody::Fail(const char* field, const std::string& problem) const {
    Log::Error("[SoftBody] " + Where() + " field '" + field + "': " + problem + "; the soft body is left out");
    return false;
}

bool SoftBody::LatticeOfPrimitive(std::vector<Vector3>& local, float& spacing) {
    const bool sphere = primitive == "Sphere";
    if (!sphere && primitive != "Cube") return Fail("primitive", "must be \"Cube\" or \"Sphere\" (got \"" + primitive + "\")");
    if (resolution < 2 || resolution > 12) return Fail("resolution", "must be 2 to 12 (got " + std::to_string(resolution) + ")");
    // The particles' own radius fills the outer layer, so the lattice sits that far inside.
    const Vector3 outer = sphere ? Vector3::one * (0.5f * std::min({size.x, size.y, size.z})) : size * 0.5f;
    // The shortest edge sets the spacing, and a particle's radius is half of it. For size 1 and
    // resolution 5, outer is 0.5, spacing 0.2 and half 0.4, so points lie at -0.4, -0.2, 0, 0.2
    // and 0.4, and the radius of 0.1 reaches the face at 0.5. A longer edge gets the same number
    // of points, spread wider.
    spacing = 2 * std::min({outer.x, outer.y, outer.z}) / float(resolution);
    const Vector3 half = outer - Vector3::one * (spacing * 0.5f);
    for (int k = 0; k < resolution; ++k)
        for (int j = 0; j < resolution; ++j)
            for (int i = 0; i < resolution; ++i) {
                Vector3 p{-half.x + 2 * half.x * float(i) / float(resolution - 1), -half.y + 2 * half.y * float(j) / float(resolution - 1),
                          -half.z + 2 * half.z * float(k) / float(resolution - 1)};
                // The 0.1% tolerance keeps points that lie right on the radius, such as the ends
                // of the axes, from being lost to rounding.
                if (sphere && p.magnitude() > half.x * 1.001f) continue;
                local.push_back(p);
            }
    if (sphere) SphereSurface(outer.x, _restVertices, _triangles, _uv);
    else CubeSurface(resolution, _restVertices, _triangles, _uv, outer);
    return true;
}

bool SoftBody::LatticeOfMesh(std::vector<Vector3>& local, float& spacing) {
    constexpr size_t kMaxParticles = 2000;
    if (resolution < 2 || resolution > 32) return Fail("resolution", "must be 2 to 32 for a mesh (got " + std::to_string(resolution) + ")");
    SoftBodySurface surface;
    std::string error;
    if (!LoadSoftBodySurface(mesh, surface, error)) return Fail("mesh", error);
    // The inside test in LatticeInside counts surface crossings, which means something only for a
    // closed surface, so this check has to come before the fill.
    if (int open = OpenEdgeCount(surface); open > 0)
        return Fail("mesh", "\"" + mesh + "\" is not closed (" + std::to_string(open) + " edges without a triangle on each side), so it has no inside to fill");
    Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
    for (const Vector3& v : surface.vertices) lo = Vector3::Min(lo, v), hi = Vector3::Max(hi, v);
    const Vector3 extent = hi - lo;
    // One factor for all axes keeps the mesh's proportions: the tightest axis decides. An extent
    // of 2 × 1 × 1 in a size of 1 × 1 × 1 gives min(0.5, 1, 1) = 0.5. Flat axes are skipped to
    // avoid dividing by zero, and if all are flat the scale stays at its starting maximum, which
    // the test below reports.
    float scale = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a)
        if (extent[a] > 0) scale = std::min(scale, size[a] / extent[a]);
    if (!(scale < std::numeric_limits<float>::max())) return Fail("mesh", "\"" + mesh + "\" has no extent");
    for (Vector3& v : surface.vertices) v *= scale;
    spacing = std::max({extent.x, extent.y, extent.z}) * scale / float(resolution);
    // The corners first, then the lattice points that are not crowding them.
    local = SurfaceSamples(surface, spacing);
    const size_t corners = local.size();
    for (const Vector3& p : LatticeInside(surface, spacing, kMaxParticles)) {
        bool crowded = false;
        // Only the corner samples are compared, since lattice points are already a full spacing
        // apart. The squared limit of 0.5 × spacing² means a distance of about 0.71 spacing.
        for (size_t c = 0; c < corners && !crowded; ++c) crowded = (local[c] - p).sqrMagnitude() < 0.5f * spacing * spacing;
        if (!crowded) local.push_back(p);
        if (local.size() > kMaxParticles) break;
    }
    if (local.size() > kMaxParticles)
        return Fail("resolution", "fills \"" + mesh + "\" with more than " + std::to_string(kMaxParticles) + " particles; lower it");
    if (local.size() < 2) return Fail("resolution", "leaves fewer than 2 particles inside \"" + mesh + "\" (a thin mesh needs more)");
    // The members take over the surface only after the checks above have passed; on an earlier
    // failure they stay empty, as BuildInto left them.
    _restVertices = std::move(surface.vertices);
    _triangles = std::move(surface.triangles);
    _uv = std::move(surface.uv);
    return true;
}

// Every check and the lattice come before the first write to the solver's state, so a body that is
// refused adds nothing to it.
bool SoftBody::BuildInto(ParticleSolver& solver, int actorIndex) {
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(size[a]) || size[a] <= 0) return Fail("size", "every edge must be a finite length above 0");
    for (auto [name, value] : {std::pair{"mass", mass}, {"stiffness", stiffness}, {"plasticity", plasticity}, {"plasticYield", plasticYield}})
        if (!std::isfinite(value) || value < 0) return Fail(name, "must be a finite number, 0 or more");
    if (mass <= 0) return Fail("mass", "must be greater than 0");
    if (stiffness > 1 || plasticity > 1) return Fail(stiffness > 1 ? "stiffness" : "plasticity", "must be at most 1");

    _restVertices.clear();
    _triangles.clear();
    _uv.clear();
    std::vector<Vector3> local;
    float spacing = 0;
    if (!(mesh.empty() ? LatticeOfPrimitive(local, spacing) : LatticeOfMesh(local, spacing))) return false;

    ParticleSolver::State& st = solver.state();
    // The inverse of one particle's equal share of the mass: 125 particles and a mass of 2 give
    // 62.5, or 0.016 kg each. The mass check above keeps this from dividing by zero.
    const float w = float(local.size()) / mass;
    const Transform& t = transform();
    ShapeCluster cluster;
    // Must be read before particles are added, as it is the index the first of them will get.
    // Cluster() later matches on it.
    cluster.first = int(st.x.size());
    cluster.count = int(local.size());
    cluster.stiffness = stiffness;
    cluster.plasticity = plasticity;
    cluster.plasticYield = plasticYield;
    cluster.rotation = t.rotation();
    cluster.totalMass = mass;
    // The rest shape is kept about its own centre of mass (a mesh need not be centred on it).
    Vector3 mean;
    for (const Vector3& p : local) mean += p;
    mean /= float(local.size());
    for (const Vector3& p : local) {
        // Only the object's position and rotation are applied, not its scale. Particles and rest
        // points are appended in the same pass, so rest[i] belongs to particle first + i.
        st.AddParticle(t.position() + t.rotation() * p, w, spacing * 0.5f, actorIndex);
        cluster.rest.push_back(p - mean);
    }
    st.clusters.push_back(std::move(cluster));
    BindSurface(local, mesh.empty());
    return true;
}

// Searches all particles for every vertex; on a tie the lower index wins. Offsets are taken in the
// unrotated rest pose, which is why GetSurface has to turn them by the body's rotation.
void SoftBody::BindSurface(const std::vector<Vector3>& particles, bool turnInwardFaces) {
    _vertexParticle.assign(_restVertices.size(), 0);
    _vertexOffset.assign(_restVertices.size(), Vector3{});
    for (size_t v = 0; v < _restVertices.size(); ++v) {
        float best = std::numeric_limits<float>::max();
        for (size_t p = 0; p < particles.size(); ++p) {
            float d = (particles[p] - _restVertices[v]).sqrMagnitude();
            if (d < best) {
                best = d;
                _vertexParticle[v] = int(p);
            }
        }
        _vertexOffset[v] = _restVertices[v] - particles[size_t(_vertexParticle[v])];
    }
    // Outward faces are the front ones: turn any triangle of a primitive that faces in (a mesh
    // keeps its own winding).
    if (!turnInwardFaces) return;
    for (size_t i = 0; i + 2 < _triangles.size(); i += 3) {
        Vector3 a = _restVertices[size_t(_triangles[i])], b = _restVertices[size_t(_triangles[i + 1])], c = _restVertices[size_t(_triangles[i + 2])];
        Vector3 n = Vector3::Cross(b - a, c - a);
        // a + b + c points from the origin toward the triangle's centre, which is outward because
        // the primitives are convex and centred there. A negative dot product means the normal
        // faces in, and swapping two indices reverses it. A mesh may be concave or off-centre, so
        // this test would not hold for it.
        if (Vector3::Dot(n, a + b + c) < 0) std::swap(_triangles[i + 1], _triangles[i + 2]);
    }
}

// Looks the cluster up on each call instead of keeping an index. Returns -1 when the body is not
// built or nothing matches, and center and rotation then fall back to the object's transform.
int SoftBody::Cluster() const {
    ParticleSolver* s = builtSolver();
    if (!s) return -1;
    const int first = firstParticle();
    const auto& clusters = s->state().clusters;
    for (size_t c = 0; c < clusters.size(); ++c)
        if (clusters[c].first == first) return int(c);
    return -1;
}

Vector3 SoftBody::center() const {
    int c = Cluster();
    return c < 0 ? transform().position() : builtSolver()->state().clusters[size_t(c)].center;
}

Quaternion SoftBody::rotation() const {
    int c = Cluster();
    return c < 0 ? transform().rotation() : builtSolver()->state().clusters[size_t(c)].rotation;
}

void SoftBody::GetSurface(std::vector<Vector3>& vertices) const {
    vertices.clear();
    ParticleSolver* s = builtSolver();
    if (!s) return;
    // Fetched once, outside the loop, because rotation() searches the clusters each time.
    const Quaternion q = rotation();
    const int first = firstParticle();
    const Matrix4x4 toLocal = s->transform().worldToLocalMatrix();
    for (size_t v = 0; v < _vertexOffset.size(); ++v) {
        // Vertices come out in the order of the rest surface, so surfaceTriangles and surfaceUv
        // index them directly. The output stays empty while there is no solver.
        Vector3 world = s->GetParticlePosition(first + _vertexParticle[v]) + q * _vertexOffset[v];
        vertices.push_back(toLocal.MultiplyPoint(world));
    }
}

} // namespace engine
