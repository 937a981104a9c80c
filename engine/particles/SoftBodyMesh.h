#pragma once
// A soft body's shape from a mesh file: its surface, and the lattice of particles that fills it.
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

/// The surface of a closed mesh, as a soft body wears it.
struct SoftBodySurface {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;            ///< one per vertex (zeros when the file has none)
    std::vector<int> triangles;         ///< three vertex indices per triangle, every sub-mesh
};

/// Reads the surface of the ".mesh" resource at `path` (positions, uv and every sub-mesh's
/// triangles). False with `error` saying why: missing, unreadable, or no triangles.
bool LoadSoftBodySurface(const std::string& path, SoftBodySurface& surface, std::string& error);

/// The number of edges of `surface` that do not have exactly two triangles, vertices at the same
/// place counted as one (a mesh split at its uv seams is still closed): 0 for a closed mesh.
int OpenEdgeCount(const SoftBodySurface& surface);

/// The points of a cubic lattice of `spacing` (cell centres, centred on the surface's bounds)
/// that lie inside the closed surface, row by row of the lattice. Stops once more than `limit`
/// are found.
std::vector<Vector3> LatticeInside(const SoftBodySurface& surface, float spacing, size_t limit);

/// Particles for the surface's corners and edges: its vertices, no two closer than `spacing`,
/// each moved half a spacing toward the middle so that a particle of that radius reaches out to
/// the vertex. Sharp corners then touch the ground instead of poking through it.
std::vector<Vector3> SurfaceSamples(const SoftBodySurface& surface, float spacing);

} // namespace engine
