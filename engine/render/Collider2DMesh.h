#pragma once
#include <memory>

namespace engine {

class Mesh;
class PolygonCollider2D;
struct ExtrudedMesh;

/// Writes a solid 2D shape into `mesh` (positions, normals, uv, one triangle list), reusing the
/// mesh's storage, so a shape that changes every step costs no new mesh.
void SetMeshFromShape(Mesh& mesh, const ExtrudedMesh& shape);

/// A render mesh of a 2D collider's solid shape, placed as PolygonCollider2D::CreateMesh places
/// it; null when the collider's paths make no shape.
std::shared_ptr<Mesh> CreateMesh(const PolygonCollider2D& collider, bool useBodyPosition, bool useBodyRotation);

} // namespace engine
