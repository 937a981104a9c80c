#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace engine {

REFLECT_COMPONENT(MeshRenderer) { type.Base<Renderer>(); }

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    // The extents of a transformed box are the absolute matrix applied to the local extents.
    Vector3 centre = m.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    Vector3 extents{std::fabs(m(0, 0)) * e.x + std::fabs(m(0, 1)) * e.y + std::fabs(m(0, 2)) * e.z,
                    std::fabs(m(1, 0)) * e.x + std::fabs(m(1, 1)) * e.y + std::fabs(m(1, 2)) * e.z,
                    std::fabs(m(2, 0)) * e.x + std::fabs(m(2, 1)) * e.y + std::fabs(m(2, 2)) * e.z};
    Bounds b;
    b.center = centre;
    b.extents = extents;
    return b;
}

Bounds MeshRenderer::ComputeWorldBounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    auto mesh = filter ? filter->drawMesh() : nullptr;
    if (!mesh) return Bounds(transform().position(), Vector3::zero);
    return TransformBounds(mesh->bounds(), transform().localToWorldMatrix());
}

void MeshRenderer::CollectDraws(RenderQueue& queue, const CameraView& view) {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    auto mesh = filter ? filter->drawMesh() : nullptr;
    if (!mesh || mesh->vertexCount() == 0) return;
    // The queue holds a raw pointer for the length of the frame; the filter keeps the mesh alive.
    AddMeshDraws(queue, view, *mesh, transform().localToWorldMatrix());
}

} // namespace engine
