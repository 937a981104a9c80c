/*
 * Flattens the vertices of a mesh found through its object's children lookup to z = 0, moves them
 * to world space as authoring points and, when asked, appends them to a body's list.
 */
#include "softbody/SoftBody2DMeshToShape.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "softbody/SoftBody2DShape.h"

REFLECT_COMPONENT(SoftBody2DMeshToShape) {
    type.Field("rawPoints", &SoftBody2DMeshToShape::rawPoints)
        .Field("shape", &SoftBody2DMeshToShape::shape)
        .Field("add", &SoftBody2DMeshToShape::add);
}

void SoftBody2DMeshToShape::Set() {
    auto* filter = gameObject().GetComponentInChildren<engine::MeshFilter>(true);
    if (!filter || !filter->drawMesh()) return;
    // Cleared only once a mesh is known to exist, so a failed lookup keeps the earlier points.
    rawPoints.clear();
    for (const engine::Vector3& v : filter->drawMesh()->vertices()) {
        engine::Vector3 world = transform().TransformPoint({v.x, v.y, 0});
        rawPoints.push_back({world.x, world.y, true});
    }
    if (add)
        if (SoftBody2DShape* s = shape.get()) s->rawPoints.insert(s->rawPoints.end(), rawPoints.begin(), rawPoints.end());
}
