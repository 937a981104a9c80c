/*
 * Turns a mesh file into what a soft body needs: a checked surface, a test that it is closed, and
 * points that fill it. The loader validates every index, and the other functions rely on that when
 * they use triangle indices without checks. OpenEdgeCount should be asked before LatticeInside,
 * whose parity test assumes a closed surface. SurfaceSamples and LatticeInside have to be given
 * the same spacing if their points are to be combined into one body. Nothing is kept between
 * calls.
 */
#include "engine/particles/SoftBodyMesh.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"

namespace engine {

// Each failure sets the error and yields false through the comma operator. The surface is emptied
// first but filled as the checks proceed, so after a failure it can hold part of the mesh and
// should not be used.
bool LoadSoftBodySurface(const std::string& path, SoftBodySurface& surface, std::string& error) {
    surface = {};
    if (path.empty() || !Resources::IsSafePath(path)) return error = "no mesh named", false;
    auto file = Resources::Locate(path, {".mesh"});
    if (!file) return error = "no mesh \"" + path + "\" (a .mesh file under the assets)", false;
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value instead of throwing; that
    // is not an object, so the check below catches it.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    const std::string where = file->string() + ": ";
    if (!j.is_object()) return error = where + "not a mesh (a JSON object)", false;
    auto numbers = [&](const char* key, std::vector<float>& out) {
        out.clear();
        // A missing key counts as an empty list. Without vertices, n is 0 and any triangle index
        // is refused, while no triangles at all ends in the empty-mesh error. The test also has to
        // precede j[key], as a const JSON object must not be indexed by an absent key.
        if (!j.contains(key)) return true;
        if (!j[key].is_array()) return false;
        for (const auto& v : j[key]) {
            if (!v.is_number()) return false;
            out.push_back(v.get<float>());
        }
        return true;
    };
    std::vector<float> f;
    if (!numbers("vertices", f) || f.size() % 3 != 0) return error = where + "\"vertices\" is not a list of x, y, z numbers", false;
    for (size_t i = 0; i + 2 < f.size(); i += 3) surface.vertices.push_back({f[i], f[i + 1], f[i + 2]});
    const size_t n = surface.vertices.size();
    for (const Vector3& v : surface.vertices)
        if (!std::isfinite(v.x + v.y + v.z)) return error = where + "a vertex is not a finite point", false;
    if (!numbers("uv", f) || (!f.empty() && f.size() != n * 2)) return error = where + "\"uv\" does not give one u, v per vertex", false;
    for (size_t i = 0; i + 1 < f.size(); i += 2) surface.uv.push_back({f[i], f[i + 1]});
    // Gives a mesh without uv one entry per vertex, so the two lists always have equal length on
    // success.
    surface.uv.resize(n);
    if (j.contains("submeshes") && j["submeshes"].is_array())
        for (const auto& list : j["submeshes"]) {
            if (!list.is_array() || list.size() % 3 != 0) return error = where + "a sub-mesh is not a list of triangles", false;
            for (const auto& index : list) {
                // The index is tested as a signed 64-bit number before it is narrowed to int, so
                // negative or oversized values cannot wrap into the valid range.
                if (!index.is_number_integer() || index.get<long long>() < 0 || size_t(index.get<long long>()) >= n)
                    return error = where + "a triangle names a vertex the mesh does not have", false;
                surface.triangles.push_back(index.get<int>());
            }
        }
    if (surface.triangles.empty()) return error = where + "the mesh is empty (no triangles)", false;
    return true;
}

namespace {

/// Vertex indices with those at the same place (to a millionth of the mesh's size) made one.
std::vector<int> WeldedIndices(const std::vector<Vector3>& vertices) {
    Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
    for (const Vector3& v : vertices) lo = Vector3::Min(lo, v), hi = Vector3::Max(hi, v);
    const Vector3 e = hi - lo;
    // The floor of 1e-6 on the extent keeps the quantum above zero when all vertices coincide. A
    // mesh 2 units across gets a quantum of 2e-6.
    const float quantum = std::max({e.x, e.y, e.z, 1e-6f}) * 1e-6f;
    std::map<std::tuple<long long, long long, long long>, int> seen;
    std::vector<int> welded(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        auto key = std::make_tuple(std::llround(vertices[i].x / quantum), std::llround(vertices[i].y / quantum), std::llround(vertices[i].z / quantum));
        // emplace leaves an existing entry alone, so every vertex with the same key receives the
        // index of the first one seen.
        welded[i] = seen.emplace(key, int(i)).first->second;
    }
    return welded;
}

} // namespace

int OpenEdgeCount(const SoftBodySurface& surface) {
    const std::vector<int> welded = WeldedIndices(surface.vertices);
    std::unordered_map<unsigned long long, int> edges;
    const auto& t = surface.triangles;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const unsigned a = unsigned(welded[size_t(t[i + size_t(k)])]), b = unsigned(welded[size_t(t[i + size_t((k + 1) % 3)])]);
            if (a == b) continue;  // a sliver
            // The smaller index goes in the upper 32 bits, so neighbours that run along an edge in
            // opposite directions share a key: 7 to 3 and 3 to 7 both give 3 << 32 | 7. The cast
            // must come before the shift, which would not fit a 32-bit value.
            ++edges[(unsigned long long)std::min(a, b) << 32 | std::max(a, b)];
        }
    int open = 0;
    // One triangle means a hole at that edge, and three or more mean that surfaces meet there;
    // both count as open.
    for (const auto& [edge, count] : edges) open += count != 2 ? 1 : 0;
    return open;
}

std::vector<Vector3> SurfaceSamples(const SoftBodySurface& surface, float spacing) {
    std::vector<Vector3> samples;
    if (surface.vertices.empty()) return samples;
    Vector3 middle;
    for (const Vector3& v : surface.vertices) middle += v;
    middle /= float(surface.vertices.size());
    const float r = spacing * 0.5f;
    for (const Vector3& v : surface.vertices) {
        const Vector3 in = v - middle;
        const float length = in.magnitude();
        // A vertex within r of the middle would be pushed past it, or divide by zero when it lies
        // exactly there, so it becomes the middle itself. Otherwise, with spacing 0.2, a vertex 1
        // away ends up 0.9 away.
        const Vector3 p = length > r ? v - in * (r / length) : middle;
        bool near = false;
        // Compares the moved points, not the original vertices. The first vertex in file order
        // wins, so copies split at uv seams collapse into one sample.
        for (const Vector3& q : samples) near = near || (q - p).sqrMagnitude() < spacing * spacing;
        if (!near) samples.push_back(p);
    }
    return samples;
}

std::vector<Vector3> LatticeInside(const SoftBodySurface& surface, float spacing, size_t limit) {
    std::vector<Vector3> inside;
    // Written as a negated comparison so that NaN is refused along with zero and negative spacing.
    if (!(spacing > 0)) return inside;
    Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
    for (const Vector3& v : surface.vertices) lo = Vector3::Min(lo, v), hi = Vector3::Max(hi, v);
    int cells[3];
    Vector3 first;
    for (int a = 0; a < 3; ++a) {
        cells[a] = std::max(1, int(std::floor((hi[a] - lo[a]) / spacing)));
        // Centres the row of points on the bounds. For bounds 0 to 1 and spacing 0.3, three cells
        // fit and first is 0.5 - 0.3 = 0.2, giving 0.2, 0.5 and 0.8. At least one cell is kept on
        // an axis thinner than the spacing.
        first[a] = (lo[a] + hi[a]) * 0.5f - spacing * float(cells[a] - 1) * 0.5f;
    }
    const auto& v = surface.vertices;
    const auto& t = surface.triangles;
    // One ray along x per row of the lattice: the points past an odd number of crossings are
    // inside (the surface is closed). The ray is nudged off the lattice so that it does not run
    // exactly through the edges and corners a regular mesh puts there.
    const float nudgeY = spacing * 1.3e-3f, nudgeZ = spacing * 0.7e-3f;
    std::vector<float> crossings;
    for (int k = 0; k < cells[2]; ++k)
        for (int j = 0; j < cells[1]; ++j) {
            const float y = first.y + float(j) * spacing + nudgeY, z = first.z + float(k) * spacing + nudgeZ;
            crossings.clear();
            for (size_t f = 0; f + 2 < t.size(); f += 3) {
                const Vector3 a = v[size_t(t[f])], b = v[size_t(t[f + 1])], c = v[size_t(t[f + 2])];
                // Where (y, z) falls in the triangle's shadow on the yz plane, by its barycentric weights.
                const float det = (b.y - a.y) * (c.z - a.z) - (c.y - a.y) * (b.z - a.z);
                if (std::abs(det) < 1e-12f) continue;  // edge-on to the ray
                // Dividing by the signed det cancels the triangle's winding, so triangles facing
                // either way along the ray are counted alike.
                const float u = ((y - a.y) * (c.z - a.z) - (c.y - a.y) * (z - a.z)) / det;
                const float w = ((b.y - a.y) * (z - a.z) - (y - a.y) * (b.z - a.z)) / det;
                if (u < 0 || w < 0 || u + w > 1) continue;
                crossings.push_back(a.x + (b.x - a.x) * u + (c.x - a.x) * w);
            }
            std::sort(crossings.begin(), crossings.end());
            // Carries over from point to point, as x only grows along the row and the crossings
            // are sorted. With crossings at 0.1 and 0.9, points at 0.2, 0.5 and 0.8 have passed
            // one and are inside; a point at 1.1 has passed two and is outside.
            size_t passed = 0;
            for (int i = 0; i < cells[0]; ++i) {
                const float x = first.x + float(i) * spacing;
                while (passed < crossings.size() && crossings[passed] < x) ++passed;
                if (passed % 2 == 1) {
                    // The stored point uses the true lattice y and z; the nudge serves the ray
                    // only.
                    inside.push_back({x, first.y + float(j) * spacing, first.z + float(k) * spacing});
                    if (inside.size() > limit) return inside;
                }
            }
        }
    return inside;
}

} // namespace engine
