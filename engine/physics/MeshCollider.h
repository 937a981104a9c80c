#pragma once
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// Triangle geometry for a MeshCollider, in the collider object's local space.
struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  ///< three vertex indices per triangle
};

/// A collider from a triangle mesh. Static and kinematic objects use the triangles as they are;
/// `convex` (required for moving bodies) uses the convex hull of the vertices.
class MeshCollider final : public Collider {
public:
    bool convex = false;
    /// The geometry; replacing it rebuilds the shape at the next physics step.
    std::shared_ptr<const CollisionMesh> sharedMesh;

    /// Shorthand for sharedMesh = a new mesh of these vertices and triangles.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

protected:
    ShapeParams shapeParams() const override;
};

} // namespace engine
