#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class Material;
class Mesh;
class Renderer;

/// Level geometry that stays where it is, merged at load into one mesh per material (and one
/// position-only mesh per culling mode for the shadow pass), so a level of dozens of pieces is a
/// handful of draw calls.
///
/// The rule: a MeshRenderer joins a batch once nothing about it has changed for kSettleFrames
/// rendered frames (its transform, its mesh and the mesh's data, its materials and their
/// values, its shadow flags and sorting order), and only while it is drawable in world space:
/// every sub-mesh triangles, every material opaque, unblended, writing depth, with a shader
/// that places vertices only through ObjectToWorld. The first change after that takes it out
/// for good (before the frame is drawn, so the picture never lags): it is drawn on its own from
/// then on, and its piece of the batch is skipped. Anything that moves (bodies, tweens, movers),
/// meshes rebuilt at run time and materials animated every frame therefore never settle or
/// leave at once. Disabling a renderer also takes it out.
///
/// Culling stays per renderer: each view draws the runs of consecutive pieces whose renderers
/// it sees, one draw call per run.
class StaticBatches {
public:
    static constexpr int kSettleFrames = 8;

    StaticBatches();
    ~StaticBatches();
    StaticBatches(const StaticBatches&) = delete;
    StaticBatches& operator=(const StaticBatches&) = delete;

    /// Once per rendered frame, before any view collects draws: takes out renderers that
    /// changed and merges those that have settled.
    void Update(const std::vector<Renderer*>& renderers);
    /// The renderer is going away or was disabled.
    void Forget(const Renderer* renderer);

    /// Whether the renderer's draws come from a batch (it collects none of its own).
    bool Batched(const Renderer* renderer) const;
    /// Marks what a view sees of a batched renderer; distance is its squared distance to the view.
    void MarkSeen(const Renderer* renderer, bool shadowPass, float distance);
    /// Adds one draw per run of marked pieces of the camera (or shadow) batches and clears the marks.
    void CollectDraws(RenderQueue& queue, bool shadowPass);

    /// Renderers drawn through batches now.
    int batchedRenderers() const;
    /// Changes whenever a batch is made or freed or a piece leaves: what was drawn from the
    /// batches may differ from then on.
    uint32_t generation() const { return _generation; }

private:
    struct Piece {
        const Renderer* owner = nullptr;  ///< null once taken out
        bool seen = false;
        float distance = 0;
    };
    struct Batch {
        std::shared_ptr<Mesh> mesh;                ///< one sub-mesh per piece
        std::shared_ptr<const Material> material;  ///< drawn with; for shadows, any of the pieces' (its culling counts)
        bool shadow = false;
        int sortingOrder = 0;
        bool receiveShadows = true;
        std::vector<Piece> pieces;
        int livePieces = 0;
    };
    /// What a material draws with, as far as a batch depends on it.
    struct MaterialState {
        const Material* material = nullptr;
        uint32_t valuesVersion = 0;
        const void* shader = nullptr;
        int renderQueue = 0, blend = 0, cull = 0;
        bool zWrite = true, zTest = true;
        bool operator==(const MaterialState&) const = default;
    };
    struct Snapshot {
        uint32_t transformVersion = 0;
        const Mesh* mesh = nullptr;
        uint32_t meshVersion = 0;
        std::vector<MaterialState> materials;  ///< per slot
        int shadowCasting = 0;
        bool receiveShadows = true;
        int sortingOrder = 0;
        bool operator==(const Snapshot&) const = default;
    };
    struct Track {
        Snapshot last;
        int stableFrames = 0;
        bool refused = false;  ///< changed after batching, or cannot be merged
        std::vector<std::pair<int, int>> pieces;  ///< (batch, piece) while batched
    };

    static bool TakeSnapshot(const Renderer& renderer, Snapshot& out);
    static bool Mergeable(const Renderer& renderer);
    void TakeOut(Track& track);
    void Build(const std::vector<Renderer*>& settled);
    void DropEmptyBatches();

    std::unordered_map<const Renderer*, Track> _tracks;
    std::vector<std::unique_ptr<Batch>> _batches;  ///< null slots are reused
    uint32_t _generation = 0;
};

/// The draws of what a view sees: the batched renderers' through `batches`, the others' their own.
void CollectViewDraws(RenderQueue& queue, StaticBatches& batches, const std::vector<Renderer*>& seen, const CameraView& view);

} // namespace engine
