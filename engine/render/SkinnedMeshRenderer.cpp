/*
 * Poses a mesh by its bones for drawing and baking, and works out its world bounds. SkinMatrices
 * makes one matrix per bind pose, and CollectDraws either flattens them into rows for the GPU or
 * has Skin blend the vertices into a CPU copy that is posed once per frame. Both routes end in
 * world space, so their draws use an identity model matrix. BakeMesh shares Skin but brings the
 * result back into local space.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace engine {

REFLECT_COMPONENT(SkinnedMeshRenderer) {
    type.Base<Renderer>();
    type.Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    type.Field("bones", &SkinnedMeshRenderer::bones);
    type.Field("rootBone", &SkinnedMeshRenderer::rootBone);
    type.Field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
    type.Field("allowOcclusionWhenDynamic", &SkinnedMeshRenderer::allowOcclusionWhenDynamic);
    type.Field("skinning", &SkinnedMeshRenderer::skinning);
}

// The result is empty without a mesh or without bind poses, and Skin and CollectDraws both treat
// that as a mesh with no usable weights.
std::vector<Matrix4x4> SkinnedMeshRenderer::SkinMatrices() const {
    std::vector<Matrix4x4> skin;
    if (!sharedMesh) return skin;
    const auto& bindposes = sharedMesh->bindposes();
    skin.resize(bindposes.size());
    const Matrix4x4& own = transform().localToWorldMatrix();
    for (size_t i = 0; i < bindposes.size(); ++i) {
        Transform* bone = i < bones.size() ? bones[i].get() : nullptr;
        // A bind pose takes a vertex from mesh space to bone space, so it only makes sense
        // followed by that bone's matrix. Without a bone, the renderer's own matrix takes the
        // vertex straight from mesh space to world space.
        skin[i] = bone ? bone->localToWorldMatrix() * bindposes[i] : own;
    }
    return skin;
}

// Writes world-space positions and normals, one per mesh vertex. The caller must have checked
// sharedMesh, which is dereferenced at once.
void SkinnedMeshRenderer::Skin(std::vector<Vector3>& positions, std::vector<Vector3>& normals, const std::vector<Matrix4x4>& skin) const {
    const Mesh& mesh = *sharedMesh;
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& w = mesh.boneWeights();
    const Matrix4x4& own = transform().localToWorldMatrix();
    positions.resize(v.size());
    normals.resize(v.size());
    // Weights count only when there is exactly one per vertex. The check for an empty skin also
    // keeps the upper limit of the clamp below from becoming -1.
    const bool weighted = w.size() == v.size() && !skin.empty();
    for (size_t i = 0; i < v.size(); ++i) {
        Vector3 normal = i < n.size() ? n[i] : Vector3::up;
        if (!weighted) {
            positions[i] = own.MultiplyPoint3x4(v[i]);
            normals[i] = own.MultiplyVector(normal).normalized();
            continue;
        }
        const BoneWeight& b = w[i];
        // An index outside the skin uses the nearest valid matrix: with 20 matrices, index 25
        // reads matrix 19.
        auto bone = [&](int index) -> const Matrix4x4& { return skin[size_t(std::clamp(index, 0, int(skin.size()) - 1))]; };
        Vector3 p, q;
        const int idx[4] = {b.boneIndex0, b.boneIndex1, b.boneIndex2, b.boneIndex3};
        const float wt[4] = {b.weight0, b.weight1, b.weight2, b.weight3};
        for (int k = 0; k < 4; ++k) {
            if (wt[k] == 0) continue;
            const Matrix4x4& m = bone(idx[k]);
            // Weights are applied as given, without rescaling, so they need to sum to 1 for the
            // vertex to keep its place.
            p += m.MultiplyPoint3x4(v[i]) * wt[k];
            q += m.MultiplyVector(normal) * wt[k];
        }
        positions[i] = p;
        // A blend of differently turned normals comes out shorter than unit length.
        normals[i] = q.normalized();
    }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    if (!sharedMesh) {
        out.Clear();
        return;
    }
    std::vector<Vector3> positions, normals;
    Skin(positions, normals, SkinMatrices());
    const Matrix4x4 toLocal = transform().worldToLocalMatrix();
    for (Vector3& p : positions) p = toLocal.MultiplyPoint3x4(p);
    for (Vector3& q : normals) q = toLocal.MultiplyVector(q).normalized();
    // The copy brings over indices and other attributes, so it has to come before the posed
    // vertices are set. Weights and bind poses are cleared because the pose is now part of the
    // vertices.
    out = *sharedMesh;
    out.SetBoneWeights({});
    out.SetBindposes({});
    out.SetVertices(positions);
    out.SetNormals(normals);
    out.RecalculateBounds();
}

float SkinnedMeshRenderer::BoneReach() const {
    // How far any vertex lies from the bone that moves it most, in the bind pose: the bounds
    // grow the bones' box by this much.
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) return 0;
    // The scan below visits every vertex, so its result is kept until the mesh or its version
    // changes.
    if (_reachMesh == mesh && _reachVersion == mesh->version()) return _reach;
    _reachMesh = mesh;
    _reachVersion = mesh->version();
    const auto& v = mesh->vertices();
    const auto& w = mesh->boneWeights();
    const auto& bindposes = mesh->bindposes();
    std::vector<Vector3> boneOrigins(bindposes.size());
    // The inverse of a bind pose takes the bone's origin back to mesh space, which gives the
    // bone's rest position among the vertices.
    for (size_t i = 0; i < bindposes.size(); ++i) boneOrigins[i] = bindposes[i].inverse().GetPosition();
    float reach = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i < w.size() && !boneOrigins.empty()) {
            // Only the first bone index of each vertex is measured.
            size_t b = size_t(std::clamp(w[i].boneIndex0, 0, int(boneOrigins.size()) - 1));
            reach = std::max(reach, (v[i] - boneOrigins[b]).magnitude());
        } else {
            reach = std::max(reach, v[i].magnitude());
        }
    }
    _reach = reach;
    return reach;
}

// Tries three sources in turn: explicit local bounds, a box around the bones that exist, then the
// mesh's own bounds under the renderer's transform.
Bounds SkinnedMeshRenderer::ComputeWorldBounds() const {
    if (localBounds.extents.sqrMagnitude() > 0) {
        const Transform* root = rootBone.get() ? rootBone.get() : &transform();
        return TransformBounds(localBounds, root->localToWorldMatrix());
    }
    if (!sharedMesh) return Bounds(transform().position(), Vector3::zero);
    bool any = false;
    Bounds b;
    float scale = 1;
    for (const Ref<Transform>& bone : bones) {
        const Transform* t = bone.get();
        if (!t) continue;
        // The first bone starts the box; encapsulating into a default box would pull in whatever
        // that box covers. Its largest axis scale also serves for the whole skeleton.
        if (!any) {
            b = Bounds(t->position(), Vector3::zero);
            Vector3 s = t->lossyScale();
            scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        } else {
            b.Encapsulate(t->position());
        }
        any = true;
    }
    if (!any) return TransformBounds(sharedMesh->bounds(), transform().localToWorldMatrix());
    // The reach is doubled to cover both sides of the box: a reach of 0.5 at scale 2 expands it by
    // 2.
    b.Expand(BoneReach() * 2 * scale);
    return b;
}

void SkinnedMeshRenderer::CollectDraws(RenderQueue& queue, const CameraView& view) {
    if (!sharedMesh || sharedMesh->vertexCount() == 0) return;
    const auto skin = SkinMatrices();
    // Meshes without bind poses or without one weight per vertex take the CPU route whatever the
    // setting, because Skin can still place them by the renderer's transform.
    const bool cpu = skinning == Skinning::Cpu || (skinning == Skinning::Auto && int(skin.size()) > Shader::kMaxGpuBones) ||
                     sharedMesh->boneWeights().size() != size_t(sharedMesh->vertexCount()) || skin.empty();
    if (!cpu) {
        // Each matrix gives its top three rows, 12 floats; the bottom row of an affine matrix is
        // constant. Row 1, column 2 of matrix 2 lands at 24 + 4 + 2 = 30.
        _boneRows.resize(skin.size() * 12);
        for (size_t i = 0; i < skin.size(); ++i)
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 4; ++col) _boneRows[i * 12 + size_t(row) * 4 + size_t(col)] = skin[i](row, col);
        AddMeshDraws(queue, view, *sharedMesh, Matrix4x4::identity, _boneRows.data(), int(skin.size()));
        return;
    }
    // Pose once per frame on the CPU; every camera of the frame draws the same posed copy.
    if (!_cpuMesh || _cpuFrame != Time::frameCount) {
        // The full copy is made once and again when the vertex count changes; other frames replace
        // only positions and normals.
        if (!_cpuMesh || _cpuMesh->vertexCount() != sharedMesh->vertexCount()) {
            _cpuMesh = std::make_shared<Mesh>(*sharedMesh);
            _cpuMesh->SetBoneWeights({});
            _cpuMesh->SetBindposes({});
            _cpuMesh->MarkDynamic();
        }
        std::vector<Vector3> positions, normals;
        Skin(positions, normals, skin);
        _cpuMesh->SetVertices(positions);
        _cpuMesh->SetNormals(normals);
        _cpuFrame = Time::frameCount;
    }
    AddMeshDraws(queue, view, *_cpuMesh, Matrix4x4::identity);
}

} // namespace engine
