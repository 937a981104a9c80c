/*
 * Merges renderers that have stopped changing into shared world-space meshes and draws the visible
 * parts of them. Update compares a fresh Snapshot of each renderer with its last one, takes out
 * batched renderers that differ, and passes those that held still long enough to Build, which
 * groups their sub-meshes and merges each group. For each view, CollectViewDraws marks the pieces
 * in sight and CollectDraws turns neighbouring marked pieces into single draws. _tracks stores
 * batch and piece indices while pieces point back at their renderers, so both sides must change
 * together.
 */
#include "engine/render/StaticBatches.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// The mesh a batchable renderer draws, or null.
const Mesh* DrawnMesh(const MeshRenderer& renderer) {
    const MeshFilter* filter = renderer.GetComponent<MeshFilter>();
    auto mesh = filter ? filter->drawMesh() : nullptr;
    return mesh.get();  // the filter keeps it alive
}

// Sub-meshes past the last slot share it: with two materials, sub-mesh 4 uses slot 1. An empty
// list or a null slot falls back to the default lit material.
std::shared_ptr<const Material> SlotMaterial(const Renderer& renderer, int subMesh) {
    const auto& shared = renderer.sharedMaterials;
    const int slot = shared.empty() ? 0 : std::min(subMesh, int(shared.size()) - 1);
    if (slot < int(shared.size()) && shared[size_t(slot)]) return shared[size_t(slot)];
    return Material::GetDefault(Material::Default::Lit);
}

// The sub-meshes of one renderer that go into one batch.
struct PieceSource {
    // These raw pointers are used only during one Build call.
    const MeshRenderer* renderer;
    const Mesh* mesh;
    std::vector<int> subMeshes;
};

// What one new batch collects while a build groups the settled renderers.
struct Group {
    // The material of the first piece added stands for the whole group; later pieces join only if
    // theirs draws the same.
    std::shared_ptr<const Material> material;
    bool shadow = false;
    int sortingOrder = 0;
    bool receiveShadows = true;
    std::vector<PieceSource> pieces;
};

// The key doubles as the new group when none matches, so its pieces must be empty. Shadow groups
// ignore sorting order and received shadows, which lets them merge more than camera groups do.
void AddToGroup(std::vector<Group>& groups, const Group& key, const MeshRenderer& renderer, const Mesh& mesh, int subMesh) {
    auto same = [&](const Group& g) {
        if (g.shadow != key.shadow) return false;
        if (key.shadow) return DrawsAsOne(*g.material, *key.material, true);
        return g.sortingOrder == key.sortingOrder && g.receiveShadows == key.receiveShadows && g.material->DrawsLike(*key.material);
    };
    auto group = std::find_if(groups.begin(), groups.end(), same);
    if (group == groups.end()) group = groups.insert(groups.end(), key);
    // Build adds all sub-meshes of one renderer before going to the next, so looking at the last
    // piece is enough to keep one piece per renderer in a group.
    if (group->pieces.empty() || group->pieces.back().renderer != &renderer) group->pieces.push_back({&renderer, &mesh, {}});
    group->pieces.back().subMeshes.push_back(subMesh);
}

// The pieces' triangles in world space, one sub-mesh per piece. A vertex attribute that some
// pieces lack gets the value the GPU would have read for them.
std::shared_ptr<Mesh> MergeInWorldSpace(const std::vector<PieceSource>& pieces, bool positionsOnly) {
    // One piece with an attribute gives it to the whole merged mesh, since every attribute array
    // must be as long as the positions.
    bool normals = false, tangents = false, uv = false, uv2 = false, colors = false;
    for (const PieceSource& p : pieces) {
        normals |= !p.mesh->normals().empty();
        tangents |= !p.mesh->tangents().empty();
        uv |= !p.mesh->uv().empty();
        uv2 |= !p.mesh->uv2().empty();
        colors |= !p.mesh->colors().empty();
    }
    if (positionsOnly) normals = tangents = uv = uv2 = colors = false;
    std::vector<Vector3> outPositions, outNormals;
    std::vector<Vector4> outTangents;
    std::vector<Vector2> outUv, outUv2;
    std::vector<Color> outColors;
    std::vector<std::vector<uint32_t>> outIndices(pieces.size());
    std::vector<int> remap;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const PieceSource& p = pieces[k];
        const Mesh& m = *p.mesh;
        const Matrix4x4 model = p.renderer->transform().localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: with
        // scale (2, 1, 1), the normal (1, 1, 0) turns into (0.5, 1, 0) before it is normalized.
        const Matrix4x4 normalMatrix = model.inverse().transpose();
        // Maps a source vertex to its merged index, with -1 for not copied yet. It starts over for
        // each piece, so sub-meshes of one piece share vertices but pieces do not, and vertices
        // that no index uses are left out.
        remap.assign(size_t(m.vertexCount()), -1);
        for (int subMesh : p.subMeshes) {
            for (uint32_t index : m.GetIndices(subMesh)) {
                int& to = remap[index];
                if (to < 0) {
                    // The size before the push is the new vertex's index: after 24 merged
                    // vertices, the next one gets 24.
                    to = int(outPositions.size());
                    outPositions.push_back(model.MultiplyPoint3x4(m.vertices()[index]));
                    if (normals) {
                        const Vector3 n = m.normals().empty() ? Vector3(0, 0, -1) : m.normals()[index];
                        outNormals.push_back(normalMatrix.MultiplyVector(n).normalized());
                    }
                    if (tangents) {
                        const Vector4 t = m.tangents().empty() ? Vector4(1, 0, 0, 1) : m.tangents()[index];
                        // Tangents lie along the surface, so they follow the model matrix itself,
                        // unlike normals. The w component is carried over unchanged.
                        const Vector3 d = model.MultiplyVector({t.x, t.y, t.z}).normalized();
                        outTangents.emplace_back(d.x, d.y, d.z, t.w);
                    }
                    if (uv) outUv.push_back(m.uv().empty() ? Vector2() : m.uv()[index]);
                    if (uv2) outUv2.push_back(m.uv2().empty() ? Vector2() : m.uv2()[index]);
                    if (colors) outColors.push_back(m.colors().empty() ? Color::white : m.colors()[index]);
                }
                outIndices[k].push_back(uint32_t(to));
            }
        }
    }
    auto merged = std::make_shared<Mesh>();
    merged->name = positionsOnly ? "Static shadow batch" : "Static batch";
    merged->SetVertices(outPositions);
    if (normals) merged->SetNormals(outNormals);
    if (tangents) merged->SetTangents(outTangents);
    if (uv) merged->SetUVs(outUv);
    if (uv2) merged->SetUV2s(outUv2);
    if (colors) merged->SetColors(outColors);
    // Sub-mesh k must stay piece k, because CollectDraws uses piece positions as sub-mesh indices.
    merged->SetSubMeshCount(int(pieces.size()));
    for (size_t k = 0; k < pieces.size(); ++k)
        merged->SetIndices(std::span<const uint32_t>(outIndices[k]), Mesh::Topology::Triangles, int(k), false);
    merged->RecalculateBounds();
    return merged;
}

} // namespace

StaticBatches::StaticBatches() = default;
StaticBatches::~StaticBatches() = default;

// Records what Update compares from frame to frame. It returns false, leaving the snapshot
// unfilled, for anything that is not a MeshRenderer.
bool StaticBatches::TakeSnapshot(const Renderer& renderer, Snapshot& out) {
    const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(&renderer);
    if (!meshRenderer) return false;
    out.transformVersion = renderer.transform().version();
    out.mesh = DrawnMesh(*meshRenderer);
    out.meshVersion = out.mesh ? out.mesh->version() : 0;
    out.materials.clear();
    // At least one slot is recorded, so a renderer with no materials still has the material it
    // would draw with compared.
    const int slots = std::max(renderer.materialCount(), 1);
    for (int i = 0; i < slots; ++i) {
        MaterialState state;
        if (const Material* m = renderer.DrawMaterial(i)) {
            // Shader, queue, blend, culling and depth settings are stored beside the values
            // version, so a direct change to any of them makes the snapshots differ.
            state = {m, m->properties().version(), m->shader().get(), m->renderQueue, int(m->blend), int(m->cull), m->zWrite, m->zTest};
        }
        out.materials.push_back(state);
    }
    out.shadowCasting = int(renderer.shadowCastingMode);
    out.receiveShadows = renderer.receiveShadows;
    out.sortingOrder = renderer.sortingOrder;
    return true;
}

// The cast relies on TakeSnapshot having accepted the renderer, which Update makes sure of before
// asking.
bool StaticBatches::Mergeable(const Renderer& renderer) {
    const auto& meshRenderer = static_cast<const MeshRenderer&>(renderer);
    const Mesh* mesh = DrawnMesh(meshRenderer);
    if (!mesh || mesh->vertexCount() == 0 || mesh->isDynamic()) return false;
    for (int i = 0; i < mesh->subMeshCount(); ++i) {
        if (mesh->GetTopology(i) != Mesh::Topology::Triangles) return false;
        // Build picks its material through the same function, so the one tested here is the one
        // that gets merged.
        const auto material = SlotMaterial(renderer, i);
        if (!material || !material->shader() || !material->shader()->worldSpaceMergeable || material->isTransparent() ||
            material->blend != Shader::Blend::Off || !material->zWrite)
            return false;
    }
    return true;
}

// Runs each renderer through waiting, batched and refused. A refusal lasts until Forget erases the
// track, after which the renderer can start over.
void StaticBatches::Update(const std::vector<Renderer*>& renderers) {
    std::vector<Renderer*> settled;
    for (Renderer* renderer : renderers) {
        Track& track = _tracks[renderer];
        if (track.refused) continue;
        Snapshot now;
        if (!TakeSnapshot(*renderer, now)) {
            track.refused = true;
            continue;
        }
        if (!track.pieces.empty()) {
            // Any difference means the merged vertices or the group's settings may no longer fit,
            // so the renderer goes back to its own draws at once.
            if (!(now == track.last)) {
                TakeOut(track);
                track.refused = true;
            }
            continue;
        }
        // A new track never matches, since its empty material list differs from a real snapshot,
        // which has at least one slot. With kSettleFrames at 8, an unchanged renderer settles on
        // its ninth Update.
        if (now == track.last) {
            ++track.stableFrames;
        } else {
            track.last = std::move(now);
            track.stableFrames = 0;
        }
        if (track.stableFrames < kSettleFrames) continue;
        // The mesh and materials are examined only after the wait, and a failed check is final.
        if (Mergeable(*renderer)) settled.push_back(renderer);
        else track.refused = true;
    }
    // Batches emptied above still hold their slots during Build; they are freed afterwards and
    // their slots serve a later one.
    if (!settled.empty()) Build(settled);
    DropEmptyBatches();
}

// Pieces must be released before the track is erased, because the track is what lists them and
// they hold a pointer to the renderer. A batch left empty stays until the next Update.
void StaticBatches::Forget(const Renderer* renderer) {
    auto found = _tracks.find(renderer);
    if (found == _tracks.end()) return;
    TakeOut(found->second);
    _tracks.erase(found);
}

// The merged mesh is left as it is. Clearing the owner is enough for CollectDraws to skip the
// piece, and the live count tells when the whole batch can go.
void StaticBatches::TakeOut(Track& track) {
    for (auto [b, p] : track.pieces) {
        Batch& batch = *_batches[size_t(b)];
        batch.pieces[size_t(p)].owner = nullptr;
        --batch.livePieces;
    }
    if (!track.pieces.empty()) ++_generation;
    track.pieces.clear();
}

void StaticBatches::DropEmptyBatches() {
    for (auto& batch : _batches)
        if (batch && batch->livePieces == 0) {
            // The slot is set to null and not erased, since erasing would shift the batch indices
            // stored in the tracks.
            batch.reset();
            ++_generation;
        }
}

// Expects renderers that passed Mergeable, so their mesh is not null.
void StaticBatches::Build(const std::vector<Renderer*>& settled) {
    std::vector<Group> groups;
    for (Renderer* r : settled) {
        const auto& renderer = static_cast<const MeshRenderer&>(*r);
        const Mesh& mesh = *DrawnMesh(renderer);
        // A renderer that only casts shadows enters shadow groups alone, and one with casting off
        // enters camera groups alone; others enter both.
        const bool drawn = renderer.shadowCastingMode != Renderer::ShadowCasting::ShadowsOnly;
        const bool casts = renderer.shadowCastingMode != Renderer::ShadowCasting::Off;
        for (int i = 0; i < mesh.subMeshCount(); ++i) {
            if (mesh.GetIndices(i).empty()) continue;
            Group key;
            key.material = SlotMaterial(renderer, i);
            key.sortingOrder = renderer.sortingOrder;
            key.receiveShadows = renderer.receiveShadows;
            if (drawn) AddToGroup(groups, key, renderer, mesh, i);
            key.shadow = true;
            if (casts) AddToGroup(groups, key, renderer, mesh, i);
        }
    }
    for (Group& group : groups) {
        auto batch = std::make_unique<Batch>();
        batch->mesh = MergeInWorldSpace(group.pieces, group.shadow);
        batch->material = group.material;
        batch->shadow = group.shadow;
        batch->sortingOrder = group.sortingOrder;
        batch->receiveShadows = group.receiveShadows;
        batch->pieces.resize(group.pieces.size());
        batch->livePieces = int(group.pieces.size());
        // Takes the first free slot or appends one. Growing the vector moves the pointers but
        // keeps the indices.
        auto slot = std::find(_batches.begin(), _batches.end(), nullptr);
        if (slot == _batches.end()) slot = _batches.insert(_batches.end(), nullptr);
        const int b = int(slot - _batches.begin());
        for (size_t p = 0; p < group.pieces.size(); ++p) {
            batch->pieces[p].owner = group.pieces[p].renderer;
            // The track gets one entry per piece, since a renderer with several materials, or one
            // that is drawn and also casts, belongs to more than one batch.
            _tracks[group.pieces[p].renderer].pieces.emplace_back(b, int(p));
        }
        *slot = std::move(batch);
    }
    ++_generation;
}

// A track without pieces is still settling or was refused, so its renderer draws itself.
bool StaticBatches::Batched(const Renderer* renderer) const {
    auto found = _tracks.find(renderer);
    return found != _tracks.end() && !found->second.pieces.empty();
}

// Marks only batches of the given pass. The marks stay until CollectDraws runs for that pass, so
// the two must be paired for each view.
void StaticBatches::MarkSeen(const Renderer* renderer, bool shadowPass, float distance) {
    auto found = _tracks.find(renderer);
    if (found == _tracks.end()) return;
    for (auto [b, p] : found->second.pieces) {
        Batch& batch = *_batches[size_t(b)];
        if (batch.shadow != shadowPass) continue;
        batch.pieces[size_t(p)].seen = true;
        batch.pieces[size_t(p)].distance = distance;
    }
}

// Joins neighbouring visible pieces into one draw. If all of six pieces but piece 3 are seen, it
// adds a draw from sub-mesh 0 with count 3 and one from sub-mesh 4 with count 2.
void StaticBatches::CollectDraws(RenderQueue& queue, bool shadowPass) {
    for (auto& batch : _batches) {
        if (!batch || batch->shadow != shadowPass) continue;
        std::vector<Piece>& pieces = batch->pieces;
        for (size_t start = 0; start < pieces.size();) {
            if (!pieces[start].seen || !pieces[start].owner) {
                pieces[start++].seen = false;
                continue;
            }
            DrawItem item;
            item.mesh = batch->mesh.get();
            item.subMesh = int(start);
            item.material = batch->material.get();
            item.sortingOrder = batch->sortingOrder;
            item.receiveShadows = batch->receiveShadows;
            item.castShadows = shadowPass;
            item.staticGeometry = true;
            item.distance = pieces[start].distance;
            size_t end = start;
            for (; end < pieces.size() && pieces[end].seen && pieces[end].owner; ++end) {
                // The run counts as being as near as its nearest piece.
                item.distance = std::min(item.distance, pieces[end].distance);
                pieces[end].seen = false;
            }
            item.subMeshCount = int(end - start);
            queue.items.push_back(item);
            // The first piece already passed the loop's test, so end lies past start and the scan
            // moves on.
            start = end;
        }
    }
}

int StaticBatches::batchedRenderers() const {
    int count = 0;
    for (const auto& [renderer, track] : _tracks) count += track.pieces.empty() ? 0 : 1;
    return count;
}

void CollectViewDraws(RenderQueue& queue, StaticBatches& batches, const std::vector<Renderer*>& seen, const CameraView& view) {
    for (Renderer* renderer : seen) {
        // Batched renderers are only marked here; their runs are known once the whole list has
        // been walked, so the batches are collected after the loop.
        if (batches.Batched(renderer)) batches.MarkSeen(renderer, view.shadowPass, (renderer->bounds().center - view.position).sqrMagnitude());
        else renderer->CollectDraws(queue, view);
    }
    batches.CollectDraws(queue, view.shadowPass);
}

} // namespace engine
