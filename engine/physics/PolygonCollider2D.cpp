/*
 * Turns editable 2D outlines into a collision mesh by cutting a region from the paths and
 * extruding it by depth. Two caches stand between the public fields and the physics: Current
 * rebuilds the region when paths or offset differ from its copies, and shapeParams extrudes again
 * when the region's generation or the depth differs. Both are filled from const methods on demand.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(PolygonCollider2D) {
    type.Base<Collider>()
        .Field("paths", &PolygonCollider2D::paths)
        .Field("offset", &PolygonCollider2D::offset)
        .Field("depth", &PolygonCollider2D::depth)
        .Range(1e-3, kMaxExtent);
}

void PolygonCollider2D::SetPathCount(int count) { paths.resize(size_t(std::max(0, count))); }

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
    // A shared empty path gives out-of-range calls a valid reference.
    static const std::vector<Vector2> none;
    return index >= 0 && index < pathCount() ? paths[size_t(index)] : none;
}

// Grows the list when needed: setting index 4 with two paths yields five, with paths 2 and 3
// empty.
void PolygonCollider2D::SetPath(int index, std::span<const Vector2> points) {
    if (index < 0) return;
    if (index >= pathCount()) SetPathCount(index + 1);
    paths[size_t(index)].assign(points.begin(), points.end());
}

const PolygonCollider2D::Built& PolygonCollider2D::Current() const {
    // Comparing the inputs costs a pass over a few dozen points; it lets templates and code change
    // the public fields freely while the shape is cut only when they did.
    if (_built && _built->paths == paths && _built->offset == offset) return *_built;
    // Inputs are copied along with the result for the next comparison. The generation goes up even
    // when cutting fails, so dependants notice that too.
    Built built{paths, offset, std::nullopt, {}, _built ? _built->generation + 1 : 1};
    built.shape = Shape2D::FromPaths(paths, offset, &built.error);
    _built = std::move(built);
    return *_built;
}

const Shape2D* PolygonCollider2D::shape() const {
    const Built& built = Current();
    // Points into the cache, so it holds only until a later call rebuilds the region.
    return built.shape ? &*built.shape : nullptr;
}

const std::string& PolygonCollider2D::shapeError() const { return Current().error; }

std::shared_ptr<const ExtrudedMesh> PolygonCollider2D::CreateMesh(bool useBodyPosition, bool useBodyRotation) const {
    const Shape2D* region = shape();
    if (!region) return nullptr;
    const Transform& t = transform();
    const Matrix4x4 placement = Matrix4x4::TRS(useBodyPosition ? t.position() : Vector3::zero,
                                               useBodyRotation ? t.rotation() : Quaternion::identity, t.lossyScale());
    return std::make_shared<ExtrudedMesh>(region->Extrude(depth, placement));
}

Collider::ShapeParams PolygonCollider2D::shapeParams() const {
    ShapeParams p;
    p.kind = ShapeParams::Kind::Mesh;
    const Built& built = Current();
    const Shape2D* region = built.shape ? &*built.shape : nullptr;
    if (built.generation != _collisionGeneration || depth != _collisionDepth) {
        // A new mesh object on every change: the world rebuilds a shape when the mesh it was built from changes.
        _collisionGeneration = built.generation;
        _collisionDepth = depth;
        _collisionMesh = region ? std::make_shared<CollisionMesh>(region->Extrude(depth)) : nullptr;
        // Logged once per change rather than on every call, because the generation is already
        // recorded.
        if (!region) Log::Error("[PolygonCollider2D] \"" + gameObject().name + "\": " + built.error + "; it has no shape");
    }
    p.mesh = _collisionMesh.get();
    return p;
}

} // namespace engine
