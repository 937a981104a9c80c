#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class Mesh;
class MeshFilter;
} // namespace engine

class SoftBody2DShape;

/// Deforms an authored mesh with a body's points: each vertex follows the point nearest to it when bound.
class SoftBody2DMesh : public engine::Component {
public:
    engine::Ref<SoftBody2DShape> shape;
    std::vector<int> pointIndices;  ///< per mesh vertex, the body point that drives it
    engine::Ref<engine::MeshFilter> meshFilter;
    std::shared_ptr<engine::Mesh> mesh;  ///< the deformed copy
    std::vector<engine::Vector3> vertices;
    std::vector<int> indices;

    /// Binds every vertex of the first mesh below to its nearest body point (an edit-time action).
    void Set();
    /// Writes the body's point positions into the deformed mesh (world space).
    void Draw();
};
