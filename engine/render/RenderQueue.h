#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Renderer;

/// Sub-meshes to draw with one material: what renderers hand to the pipeline each frame.
struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    /// Sub-meshes from `subMesh` on drawn as one range (their indices follow one another on the
    /// GPU); all of one topology.
    int subMeshCount = 1;
    const Material* material = nullptr;
    Matrix4x4 model;                  ///< object to world (identity for world-space geometry)
    const float* boneRows = nullptr;  ///< 3 rows of 4 floats per bone (GPU skinning), or null
    int boneCount = 0;
    const Renderer* renderer = nullptr;
    int sortingOrder = 0;
    float distance = 0;               ///< squared distance to the camera, for sorting
    bool castShadows = true;
    bool receiveShadows = true;
    bool staticGeometry = false;      ///< from a static batch: it stays where it is
};

/// What a camera draws this frame, gathered from the visible renderers, then sorted.
struct RenderQueue {
    std::vector<DrawItem> items;
    void Clear() { items.clear(); }
};

/// The viewpoint renderers build camera-facing geometry (lines, particles) for.
struct CameraView {
    const Camera* camera = nullptr;  ///< null for the shadow pass
    Vector3 position;
    Vector3 forward{0, 0, 1};
    Vector3 up{0, 1, 0};
    Vector3 right{1, 0, 0};
    bool shadowPass = false;
};

} // namespace engine
