#pragma once
#include <memory>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;

/// Draws a mesh deformed by a skeleton: each vertex follows up to four bones (Mesh::boneWeights)
/// from the bind pose (Mesh::bindposes) to where the bone transforms are now. Skinning runs on
/// the GPU for up to Shader::kMaxGpuBones bones and on the CPU beyond that (or when asked).
/// Each sub-mesh draws with its own material slot.
class SkinnedMeshRenderer final : public Renderer {
public:
    enum class Skinning { Auto, Gpu, Cpu };

    std::shared_ptr<const Mesh> sharedMesh;
    /// One transform per bind pose of the mesh; a missing bone leaves its vertices where the
    /// renderer's own transform puts them.
    std::vector<Ref<Transform>> bones;
    /// The bone `localBounds` is relative to (the renderer's own transform when null).
    Ref<Transform> rootBone;
    /// Box around the skinned mesh relative to `rootBone`; when empty (zero size) the bounds
    /// follow the bones.
    Bounds localBounds;
    /// Kept for level data; bones are posed every frame either way.
    bool updateWhenOffscreen = false;
    /// Kept for level data; there is no occlusion culling.
    bool allowOcclusionWhenDynamic = true;
    Skinning skinning = Skinning::Auto;

    /// The mesh in its current pose, in this renderer's local space (vertices and normals).
    void BakeMesh(Mesh& out) const;
    /// The skin matrices of this frame: bone to world times bind pose, one per bind pose.
    std::vector<Matrix4x4> SkinMatrices() const;

    Bounds ComputeWorldBounds() const override;
    void CollectDraws(RenderQueue& queue, const CameraView& view) override;

private:
    void Skin(std::vector<Vector3>& positions, std::vector<Vector3>& normals, const std::vector<Matrix4x4>& skin) const;
    float BoneReach() const;

    std::vector<float> _boneRows;
    std::shared_ptr<Mesh> _cpuMesh;
    int _cpuFrame = -1;
    mutable const Mesh* _reachMesh = nullptr;
    mutable uint32_t _reachVersion = 0;
    mutable float _reach = 0;
};

} // namespace engine
