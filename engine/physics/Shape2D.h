#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/physics/MeshCollider.h"

namespace engine {

/// A flat 2D shape made solid: front cap, back cap and sides, with a normal and a texture
/// coordinate per vertex (caps and sides keep their own vertices, so edges stay sharp). It serves
/// as a MeshCollider's geometry and as the source of a render mesh.
struct ExtrudedMesh : CollisionMesh {
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;  ///< caps: the 2D position; sides: distance along the outline and depth
};

/// The filled region of a set of closed 2D paths, where a point inside an odd number of paths is
/// filled (a path inside another is a hole), cut into triangles.
struct Shape2D {
    std::vector<Vector2> points;
    /// Closed loops through `points` that bound the region: outer ones counter-clockwise, holes clockwise.
    std::vector<std::vector<int>> outlines;
    std::vector<int> triangles;  ///< counter-clockwise in the x-y plane

    /// The region of `paths` moved by `offset`; nothing, with `error` saying which path is at fault,
    /// when a path has fewer than 3 points or a coordinate that is not a finite number within
    /// ±1e5, or when the paths enclose no area.
    static std::optional<Shape2D> FromPaths(const std::vector<std::vector<Vector2>>& paths, Vector2 offset, std::string* error);

    /// The shape extruded along z from −depth/2 to +depth/2, then placed by `placement`.
    ExtrudedMesh Extrude(float depth, const Matrix4x4& placement = Matrix4x4::identity) const;
};

/// The parts of the closed path `subject` that lie inside the closed path `clip` (each a
/// counter-clockwise loop); empty when they do not overlap or either has fewer than 3 points.
std::vector<std::vector<Vector2>> IntersectPaths2D(const std::vector<Vector2>& subject, const std::vector<Vector2>& clip);

} // namespace engine
