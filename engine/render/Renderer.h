#pragma once
#include <memory>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class Material;

/// What every visible thing shares: its materials (one per sub-mesh), shadow flags, world bounds
/// and visibility. A renderer is drawn while it is enabled and its object active; it is visible
/// while some camera's view holds its bounds, and its object hears OnBecameVisible and
/// OnBecameInvisible (on every component) when that changes. Culling runs in headless runs too,
/// so game logic that depends on visibility behaves the same without a window.
///
/// Materials: `sharedMaterials` are what is drawn. material() gives this renderer a copy of its
/// first material that it alone uses (made once and kept, and put into `sharedMaterials`), so
/// changing it affects no other renderer.
class Renderer : public Component {
public:
    enum class ShadowCasting { Off, On, TwoSided, ShadowsOnly };

    /// One material per sub-mesh; a null slot draws with the default lit material.
    std::vector<std::shared_ptr<const Material>> sharedMaterials;
    ShadowCasting shadowCastingMode = ShadowCasting::On;
    bool receiveShadows = true;
    /// Draw order among renderers of the same render queue (lower first).
    int sortingOrder = 0;

    // ---- materials ----
    /// The first material, or null.
    std::shared_ptr<const Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<const Material> material);
    void SetSharedMaterials(std::vector<std::shared_ptr<const Material>> materials);
    /// This renderer's own copy of its first material (made from the shared one on first use).
    Material* material() { return GetMaterial(0); }
    /// This renderer's own copy of the material in `slot` (made on first use); null when the slot
    /// does not exist.
    Material* GetMaterial(int slot);
    /// Own copies of every slot.
    std::vector<Material*> materials();
    /// Puts `material` into `slot` as this renderer's own, changeable material.
    void SetMaterial(int slot, std::shared_ptr<Material> material);
    int materialCount() const { return int(sharedMaterials.size()); }

    // ---- bounds and visibility ----
    /// Box around what is drawn, in world space.
    Bounds bounds() const;
    /// Replaces the computed world bounds (culling then uses this box) until ResetBounds.
    void SetBounds(const Bounds& worldBounds);
    void ResetBounds();
    /// Seen by some camera in the last rendered frame.
    bool isVisible() const { return _visible; }

    void OnEnable() override;
    void OnDisable() override;

    // ---- for the pipeline ----
    /// The box around the geometry in world space, before any override.
    virtual Bounds ComputeWorldBounds() const = 0;
    /// Adds this renderer's draws for `view`.
    virtual void CollectDraws(RenderQueue& queue, const CameraView& view) = 0;
    /// Sends the visibility callbacks when the state changes.
    void SetVisible(bool visible);
    /// The material drawn in `slot` (the default lit one for an empty slot).
    const Material* DrawMaterial(int slot) const;
    /// Index in the pipeline's list (the pipeline keeps it).
    int pipelineIndex = -1;

protected:
    /// Adds the draw items of `mesh`, each sub-mesh with its slot's material; neighbouring
    /// sub-meshes whose materials draw alike (a ragdoll's parts) become one item.
    void AddMeshDraws(RenderQueue& queue, const CameraView& view, const Mesh& mesh, const Matrix4x4& model,
                      const float* boneRows = nullptr, int boneCount = 0);

private:
    std::vector<std::shared_ptr<Material>> _ownMaterials;  ///< per slot: the copy made by GetMaterial, if any
    Bounds _customBounds;
    bool _hasCustomBounds = false;
    bool _visible = false;
};

/// Whether sub-meshes drawn with `a` and `b` may share one draw call: in the shadow pass, when the
/// caster treats them alike; else when the materials draw alike.
bool DrawsAsOne(const Material& a, const Material& b, bool shadowPass);

} // namespace engine
