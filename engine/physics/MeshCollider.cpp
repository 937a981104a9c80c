/*
 * Stores the triangle geometry in a fresh shared mesh on each SetMesh and hands the collider base
 * a raw pointer to it, which the collider's own shared reference keeps alive.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(MeshCollider) { type.Base<Collider>().Field("convex", &MeshCollider::convex); }

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = std::move(vertices);
    mesh->triangles = std::move(triangles);
    sharedMesh = std::move(mesh);
}

Collider::ShapeParams MeshCollider::shapeParams() const {
    ShapeParams p;
    p.kind = ShapeParams::Kind::Mesh;
    p.mesh = sharedMesh.get();
    p.convex = convex;
    return p;
}

} // namespace engine
