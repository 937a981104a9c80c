#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace character {

/// A rigidly skinned mesh built from rounded shapes: every shape belongs to one sub-mesh and
/// follows one bone. Positions are in the mesh's space at the bind pose.
class CharacterMesh {
public:
    /// Texture coordinate of a point of a shape, from the point's place on the shape's own
    /// parameter square: x around the axis (0..1, starting and ending at the back, -z for a
    /// sphere), y from the bottom pole to the top one (0..1).
    using UvMapping = std::function<engine::Vector2(engine::Vector2 parameter)>;

    explicit CharacterMesh(int subMeshCount) : _subMeshes(size_t(subMeshCount)) {}

    /// A capsule whose axis runs from `a` to `b` (the centres of its two caps).
    void AddCapsule(int subMesh, int bone, engine::Vector3 a, engine::Vector3 b, float radius, const UvMapping& uv);
    /// A sphere whose seam is at its back (-z), so a face mapped at longitude 0 looks along +z.
    /// `segments` around the vertical axis, `rings` from pole to pole.
    void AddSphere(int subMesh, int bone, engine::Vector3 centre, float radius, const UvMapping& uv, int segments = 16,
                   int rings = 8);
    void SetBindposes(std::vector<engine::Matrix4x4> bindposes) { _bindposes = std::move(bindposes); }

    int vertexCount() const { return int(_vertices.size()); }
    /// Writes the ".mesh" JSON; false with `error` set when the file cannot be written.
    bool Write(const std::filesystem::path& file, std::string& error) const;

private:
    void AddTriangle(int subMesh, uint32_t i0, uint32_t i1, uint32_t i2, engine::Vector3 inside);
    uint32_t AddVertex(int bone, engine::Vector3 position, engine::Vector3 normal, engine::Vector2 uv);

    std::vector<engine::Vector3> _vertices;
    std::vector<engine::Vector3> _normals;
    std::vector<engine::Vector2> _uv;
    std::vector<int> _bones;
    std::vector<std::vector<uint32_t>> _subMeshes;
    std::vector<engine::Matrix4x4> _bindposes;
};

}  // namespace character
