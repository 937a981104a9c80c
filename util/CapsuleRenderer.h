#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
class MeshFilter;
class CapsuleCollider;
}

namespace Tovik {

/// A capsule mesh (two hemispheres joined by a cylinder) with a matching capsule collider, built
/// when the component starts.
class CapsuleRenderer : public engine::Component {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    float radius = 0.5f;
    engine::Vector3 offset;  ///< centre in local space
    Axis axis = Axis::Y;
    float height = 2;        ///< total length including both caps
    /// Rings (and vertices per ring); 3 … 255 so that the 16-bit indices suffice (clamped, logged).
    int div = 8;
    std::shared_ptr<const engine::Material> material;

    engine::Ref<engine::MeshRenderer> meshRenderer;
    engine::Ref<engine::MeshFilter> meshFilter;
    engine::Ref<engine::CapsuleCollider> capsuleCollider;
    std::shared_ptr<engine::Mesh> mesh;

    void Start() override;
    /// Builds the mesh and sets up renderer, filter and collider (adding those that are missing).
    void Generate();
    /// The capsule mesh alone. A radius or height that is not finite, or a negative radius, counts
    /// as 0 (logged), so the mesh is never NaN.
    static std::shared_ptr<engine::Mesh> BuildMesh(float radius, float height, Axis axis, engine::Vector3 offset, int div);
};

} // namespace Tovik
