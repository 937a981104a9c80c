#pragma once
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/particles/ParticleActor.h"

namespace engine {

/// A soft body: a lattice of particles filling a primitive, held to its rest shape by shape
/// matching, so that it wobbles when hit and recovers (or keeps a dent, with plasticity). Its
/// surface mesh follows the particles. Centred on this object, in its rotation.
class SoftBody final : public ParticleActor {
public:
    /// "Cube" or "Sphere".
    std::string primitive = "Cube";
    Vector3 size{1, 1, 1};          ///< m, the edge lengths (a sphere uses the smallest as diameter)
    int resolution = 5;             ///< particles along each edge, 2 or more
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
    void BindSurface(const std::vector<Vector3>& particles);

    // The surface: each vertex rides on one particle at a rest offset turned with the body.
    std::vector<int> _vertexParticle;
    std::vector<Vector3> _vertexOffset;
    std::vector<Vector3> _restVertices;
    std::vector<int> _triangles;
    std::vector<Vector2> _uv;
};

} // namespace engine
