#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Shape2D.h"

namespace engine {

/// A collider drawn as closed 2D paths in its object's local x-y plane and made solid by extruding
/// it along local z (centred on z = 0, so in the play plane by default). A point inside an odd
/// number of paths is filled: a path inside another cuts a hole. Static and kinematic objects
/// collide with the exact triangles; on a moving body the shape is their convex hull. Paths that
/// enclose no area give no shape (the error is logged once per change and kept in shapeError()).
class PolygonCollider2D final : public Collider {
public:
    /// The outlines, in world units of the object's local frame.
    std::vector<std::vector<Vector2>> paths;
    /// Added to every point of every path.
    Vector2 offset;
    /// Thickness along local z, in world units.
    float depth = 1;

    int pathCount() const { return int(paths.size()); }
    /// Grows with empty paths or drops paths from the end.
    void SetPathCount(int count);
    /// The points of path `index` (an empty list for an index out of range).
    const std::vector<Vector2>& GetPath(int index) const;
    /// Replaces path `index`, growing the path list when needed.
    void SetPath(int index, std::span<const Vector2> points);

    /// The filled region as the paths stand now (built again only after they change); null
    /// when they enclose none.
    const Shape2D* shape() const;
    /// What is wrong with the paths; empty while they make a shape.
    const std::string& shapeError() const;
    /// The solid shape as a mesh: scaled by the object's scale, and placed by its position and
    /// rotation where asked (both: world space). Null when the paths make no shape.
    std::shared_ptr<const ExtrudedMesh> CreateMesh(bool useBodyPosition, bool useBodyRotation) const;

protected:
    ShapeParams shapeParams() const override;

private:
    struct Built {
        std::vector<std::vector<Vector2>> paths;
        Vector2 offset;
        std::optional<Shape2D> shape;
        std::string error;
        uint64_t generation = 0;
    };
    const Built& Current() const;

    mutable std::optional<Built> _built;
    mutable std::shared_ptr<const CollisionMesh> _collisionMesh;  // local, unscaled: the world applies the scale
    mutable float _collisionDepth = 0;
    mutable uint64_t _collisionGeneration = 0;
};

} // namespace engine
