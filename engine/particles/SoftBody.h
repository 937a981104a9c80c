#pragma once
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/particles/ParticleActor.h"

namespace engine {

/// A soft body: a lattice of particles filling a primitive or a closed mesh, held to its rest shape by shape
/// matching, so that it wobbles when hit and recovers (or keeps a dent, with plasticity). Its
/// surface mesh follows the particles. Centred on this object, in its rotation.
class SoftBody final : public ParticleActor {
public:
    /// "Cube" or "Sphere", used when no `mesh` is named.
    std::string primitive = "Cube";
    /// A ".mesh" resource (path without extension) whose closed surface the body fills and wears,
    /// instead of the primitive; centred as the mesh is on its own origin.
    std::string mesh;
    /// m, the edge lengths (a sphere uses the smallest as diameter; a mesh is scaled evenly to fit)
    Vector3 size{1, 1, 1};
    /// Particles along each edge (2 to 12), or along the longest edge of a mesh (2 to 32)
    int resolution = 5;
    float mass = 2;                 ///< kg, the whole body
    float stiffness = 0.5f;         ///< 0..1: share of the way back to the rest shape per physics step
    float plasticity = 0;           ///< 0..1: share of a lasting dent kept per physics step
    float plasticYield = 0.1f;      ///< m: dents smaller than this spring back fully

    /// The surface mesh as the particles hold it now, in the solver's local space.
    void GetSurface(std::vector<Vector3>& vertices) const;
    const std::vector<int>& surfaceTriangles() const { return _triangles; }
    const std::vector<Vector2>& surfaceUv() const { return _uv; }
    /// The centre of mass and best-fit rotation of the particles now, world space.
    Vector3 center() const;
    Quaternion rotation() const;

    bool BuildInto(ParticleSolver& solver, int actorIndex) override;

private:
    int Cluster() const;
    /// The lattice and surface of the primitive or the mesh, in this object's space; false after
    /// logging why not.
    bool LatticeOfPrimitive(std::vector<Vector3>& local, float& spacing);
    bool LatticeOfMesh(std::vector<Vector3>& local, float& spacing);
    bool Fail(const char* field, const std::string& problem) const;
    void BindSurface(const std::vector<Vector3>& particles, bool turnInwardFaces);

    // The surface: each vertex rides on one particle at a rest offset turned with the body.
    std::vector<int> _vertexParticle;
    std::vector<Vector3> _vertexOffset;
    std::vector<Vector3> _restVertices;
    std::vector<int> _triangles;
    std::vector<Vector2> _uv;
};

} // namespace engine
