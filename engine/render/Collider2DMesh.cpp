/*
 * Copies the extruded shape of a 2D collider into a render mesh, either one the caller already has
 * or a new one named after the collider's object.
 */
#include "engine/render/Collider2DMesh.h"

#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Mesh.h"

namespace engine {

void SetMeshFromShape(Mesh& mesh, const ExtrudedMesh& shape) {
    mesh.SetVertices(shape.vertices);
    mesh.SetNormals(shape.normals);
    mesh.SetUVs(shape.uv);
    mesh.SetTriangles(shape.triangles);
}

std::shared_ptr<Mesh> CreateMesh(const PolygonCollider2D& collider, bool useBodyPosition, bool useBodyRotation) {
    // Holding the shared pointer keeps the shape alive while its arrays are copied.
    const std::shared_ptr<const ExtrudedMesh> shape = collider.CreateMesh(useBodyPosition, useBodyRotation);
    if (!shape) return nullptr;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = collider.gameObject().name;
    SetMeshFromShape(*mesh, *shape);
    return mesh;
}

} // namespace engine
