#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

/// Up to four bones that move one vertex of a skinned mesh; weights add up to 1.
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 1, weight1 = 0, weight2 = 0, weight3 = 0;
};

/// Triangles (or lines) with per-vertex data, split into sub-meshes that renderers draw with one
/// material each. Built in code (primitives, generated meshes, meshes rebuilt every frame) or read
/// from ".mesh" files. Shared meshes are std::shared_ptr<const Mesh>; whoever builds one keeps
/// the mutable pointer. Changes reach the GPU at the next draw. Triangles are clockwise when
/// seen from their front side, as in the rest of the engine's left-handed world.
///
/// A ".mesh" file is JSON: { "vertices": [x, y, z, ...], "normals": [...], "uv": [u, v, ...],
///   "colors": [r, g, b, a, ...], "boneWeights": [i0, i1, i2, i3, w0, w1, w2, w3, ...],
///   "bindposes": [16 numbers per bone, column-major], "submeshes": [[i, j, k, ...], ...] }.
class Mesh {
public:
    enum class Topology { Triangles, Lines, Points };

    std::string name;
    std::string resourcePath;

    Mesh() = default;
    /// Copies the data, not the GPU buffers.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    /// Reads a ".mesh" file's text; null with `error` set (naming `file`) when malformed.
    static std::shared_ptr<Mesh> Parse(std::string_view text, std::string name, const std::string& file, std::string* error);

    // ---- vertices ----
    int vertexCount() const { return int(_vertices.size()); }
    const std::vector<Vector3>& vertices() const { return _vertices; }
    const std::vector<Vector3>& normals() const { return _normals; }
    const std::vector<Vector4>& tangents() const { return _tangents; }
    const std::vector<Vector2>& uv() const { return _uv; }
    const std::vector<Vector2>& uv2() const { return _uv2; }
    const std::vector<Color>& colors() const { return _colors; }
    const std::vector<BoneWeight>& boneWeights() const { return _boneWeights; }
    /// Inverse of each bone's local-to-world matrix at the bind pose, relative to the mesh.
    const std::vector<Matrix4x4>& bindposes() const { return _bindposes; }

    /// Sets the positions. The other vertex arrays must then have this count or be empty.
    void SetVertices(std::span<const Vector3> vertices);
    void SetNormals(std::span<const Vector3> normals);
    void SetTangents(std::span<const Vector4> tangents);
    void SetUVs(std::span<const Vector2> uv);
    void SetUV2s(std::span<const Vector2> uv);
    void SetColors(std::span<const Color> colors);
    void SetColors(std::span<const Color32> colors);
    void SetBoneWeights(std::span<const BoneWeight> weights);
    void SetBindposes(std::span<const Matrix4x4> bindposes);

    // ---- indices ----
    int subMeshCount() const { return int(_subMeshes.size()); }
    /// Grows or shrinks the sub-mesh list; new sub-meshes are empty triangle lists.
    void SetSubMeshCount(int count);
    Topology GetTopology(int subMesh) const { return _subMeshes[size_t(subMesh)].topology; }
    const std::vector<uint32_t>& GetIndices(int subMesh) const { return _subMeshes[size_t(subMesh)].indices; }
    /// Triangle indices of every triangle sub-mesh, in sub-mesh order.
    std::vector<int> triangles() const;
    /// Sets the triangles of one sub-mesh (the count grows to hold it); every index must be a vertex.
    void SetTriangles(std::span<const int> triangles, int subMesh = 0, bool calculateBounds = true);
    void SetIndices(std::span<const int> indices, Topology topology, int subMesh = 0, bool calculateBounds = true);
    void SetIndices(std::span<const uint32_t> indices, Topology topology, int subMesh = 0, bool calculateBounds = true);

    // ---- derived data ----
    /// Box around the vertices in mesh space.
    const Bounds& bounds() const { return _bounds; }
    void SetBounds(const Bounds& bounds) { _bounds = bounds; }
    void RecalculateBounds();
    /// Smooth normals from the triangles (area-weighted), for generated meshes.
    void RecalculateNormals();
    void RecalculateTangents();
    /// Removes every vertex and index (sub-mesh count becomes 0).
    void Clear();
    /// Marks the mesh as rebuilt often, so its GPU buffers are made for streaming.
    void MarkDynamic() { _dynamic = true; }
    bool isDynamic() const { return _dynamic; }
    /// Bumped by every change.
    uint32_t version() const { return _version; }

    // ---- GPU side (the render module) ----
    /// Uploads pending changes and returns the vertex array to draw with; 0 without a context.
    uint32_t Bind() const;
    /// Offset in bytes of a sub-mesh's first index in the index buffer (after Bind).
    size_t IndexOffset(int subMesh) const { return _gpuIndexOffsets[size_t(subMesh)]; }

private:
    struct SubMesh {
        std::vector<uint32_t> indices;
        Topology topology = Topology::Triangles;
    };
    void Changed() { ++_version; }
    void ReleaseGpu() const;

    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector4> _tangents;
    std::vector<Vector2> _uv, _uv2;
    std::vector<Color> _colors;
    std::vector<BoneWeight> _boneWeights;
    std::vector<Matrix4x4> _bindposes;
    std::vector<SubMesh> _subMeshes;
    Bounds _bounds;
    bool _dynamic = false;
    uint32_t _version = 1;

    mutable GpuName _vao;
    mutable uint32_t _vbo = 0, _ibo = 0;
    mutable uint32_t _gpuVersion = 0;
    mutable size_t _vboCapacity = 0, _iboCapacity = 0;
    mutable std::vector<size_t> _gpuIndexOffsets;
    mutable std::vector<uint8_t> _staging;
};

} // namespace engine
