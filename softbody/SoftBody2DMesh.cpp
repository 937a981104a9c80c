/*
 * Makes a render mesh follow a soft body. Set() binds each vertex to the nearest body point and
 * stores the point's index, and Draw() copies the current point positions back into the vertices.
 * The two lists run in parallel, so Set() has to be run again when the mesh or the order of the
 * points changes.
 */
#include "softbody/SoftBody2DMesh.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "softbody/SoftBody2DShape.h"

REFLECT_COMPONENT(SoftBody2DMesh) {
    type.Field("shape", &SoftBody2DMesh::shape).Field("pointIndices", &SoftBody2DMesh::pointIndices);
}

void SoftBody2DMesh::Set() {
    pointIndices.clear();
    auto* filter = gameObject().GetComponentInChildren<engine::MeshFilter>(true);
    SoftBody2DShape* body = shape.get();
    if (!filter || !filter->drawMesh() || !body) {
        engine::Log::Error("[SoftBody2DMesh.Set] " + gameObject().name + ": needs a mesh below and a shape");
        return;
    }
    meshFilter = filter;
    vertices = filter->drawMesh()->vertices();
    for (const engine::Vector3& v : vertices) {
        // Body points are in world space, so the vertex is converted before distances are
        // compared.
        engine::Vector3 world = transform().TransformPoint(v);
        int best = -1;
        float bestSq = std::numeric_limits<float>::max();
        for (size_t i = 0; i < body->points.size(); ++i) {
            float dx = body->points[i].x - world.x, dy = body->points[i].y - world.y;
            // Compares squared x-y distance and ignores z. For points at x = 0 and 1, a vertex at
            // 0.4 gives 0.16 against 0.36 and takes the first; on a tie the lower index wins. A
            // body without points leaves -1, which Draw() skips.
            if (dx * dx + dy * dy < bestSq) {
                bestSq = dx * dx + dy * dy;
                best = int(i);
            }
        }
        pointIndices.push_back(best);
    }
}

void SoftBody2DMesh::Draw() {
    engine::MeshFilter* filter = meshFilter.get();
    if (!filter) filter = gameObject().GetComponentInChildren<engine::MeshFilter>(true);
    if (!filter) return;
    // Runs once: later frames deform this component's own copy, so the source mesh stays
    // unchanged.
    if (!mesh) {
        std::shared_ptr<const engine::Mesh> source = filter->drawMesh();
        if (!source) return;
        mesh = std::make_shared<engine::Mesh>();
        mesh->MarkDynamic();
        vertices = source->vertices();
        const std::vector<uint32_t>& sub = source->subMeshCount() > 0 ? source->GetIndices(0) : std::vector<uint32_t>{};
        indices.assign(sub.begin(), sub.end());
        filter->sharedMesh = mesh;
        // Vertices will hold world positions, so the object's former position and rotation must
        // not be applied on top.
        transform().SetPositionAndRotation({}, engine::Quaternion::identity);
        transform().SetLocalScale(engine::Vector3::one);
    }
    SoftBody2DShape* body = shape.get();
    if (!body || body->points.empty()) return;
    for (size_t i = 0; i < vertices.size() && i < pointIndices.size(); ++i) {
        int p = pointIndices[i];
        if (p < 0 || size_t(p) >= body->points.size()) continue;
        // Only x and y follow the point; z keeps the value from the source mesh.
        vertices[i].x = body->points[size_t(p)].x;
        vertices[i].y = body->points[size_t(p)].y;
    }
    mesh->Clear();
    mesh->SetVertices(vertices);
    mesh->SetTriangles(indices);
    mesh->RecalculateNormals();
}
