#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class Mesh;

/// Draws the ParticleRope on its object as a smooth lit tube swept along a spline through the
/// particles; each torn piece is its own tube. Needs a MeshFilter and a MeshRenderer beside it,
/// whose mesh it rebuilds after every frame's updates. Owned by its GameObject.
class RopeRenderer final : public Component {
public:
    int sides = 8;              ///< vertices around the tube
    int subdivisions = 3;       ///< spline samples per rope element
    float radiusScale = 1;      ///< tube radius = rope thickness × 0.5 × this

    void LateUpdate() override;

    /// Rebuilds `mesh` from the rope now (also for tests and tools); false without a built rope.
    bool BuildMesh(Mesh& mesh);

private:
    std::vector<Vector3> _points, _vertices, _normals;
    std::vector<Vector2> _uv;
    std::vector<int> _triangles;
};

/// Draws the SoftBody on its object as its deformed surface mesh. Needs a MeshFilter and a
/// MeshRenderer beside it. Owned by its GameObject.
class SoftBodyRenderer final : public Component {
public:
    void LateUpdate() override;
    /// Rebuilds `mesh` from the soft body now; false without a built soft body.
    bool BuildMesh(Mesh& mesh);

private:
    std::vector<Vector3> _vertices;
};

} // namespace engine
