/*
 * Keeps a renderer's material slots, bounds and visibility, and turns its mesh into draw items for
 * a queue. Slots live in two parallel lists, what is drawn and the copies this renderer owns; a
 * copy counts only while both lists hold the same object in that slot. Enabling registers the
 * renderer with the scene's RenderPipeline and disabling takes it out. AddMeshDraws finds each
 * sub-mesh's material through DrawMaterial and asks DrawsAsOne whether neighbours can share an
 * item.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPipeline.h"

namespace engine {

REFLECT_COMPONENT(Renderer) {
    type.Field("sharedMaterials", &Renderer::sharedMaterials);
    type.Field("shadowCastingMode", &Renderer::shadowCastingMode);
    type.Field("receiveShadows", &Renderer::receiveShadows);
    type.Field("sortingOrder", &Renderer::sortingOrder);
}

std::shared_ptr<const Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

// Changes slot 0 only. _ownMaterials is left alone, as GetMaterial notices that the slot now holds
// another object and copies anew.
void Renderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(material);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<const Material>> materials) { sharedMaterials = std::move(materials); }

Material* Renderer::GetMaterial(int slot) {
    if (slot < 0) return nullptr;
    // Lets material() work on a renderer without materials: DrawMaterial then supplies the default
    // lit one and the copy is made from that. Other slots past the end give null.
    if (slot == 0 && sharedMaterials.empty()) sharedMaterials.resize(1);
    if (size_t(slot) >= sharedMaterials.size()) return nullptr;
    if (_ownMaterials.size() < sharedMaterials.size()) _ownMaterials.resize(sharedMaterials.size());
    auto& own = _ownMaterials[size_t(slot)];
    // The copy stays this renderer's only while the slot still holds it; a material put into
    // the slot since then is copied afresh.
    if (own && sharedMaterials[size_t(slot)].get() == own.get()) return own.get();
    const Material* source = DrawMaterial(slot);
    if (!source) return nullptr;
    // The copy goes into both lists, so drawing picks it up and later calls return it without
    // copying again.
    own = std::make_shared<Material>(*source);
    own->name = source->name + " (Instance)";
    sharedMaterials[size_t(slot)] = own;
    return own.get();
}

// An empty slot list gives an empty result, since slot 0 is then not asked for. An entry is null
// where not even the default material loads.
std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (int i = 0; i < int(sharedMaterials.size()); ++i) out.push_back(GetMaterial(i));
    return out;
}

// With the same object in both lists, GetMaterial returns it as it is and makes no copy. Setting
// slot 2 on a one-slot renderer leaves slot 1 null, which draws with the default material.
void Renderer::SetMaterial(int slot, std::shared_ptr<Material> material) {
    if (slot < 0) return;
    if (size_t(slot) >= sharedMaterials.size()) sharedMaterials.resize(size_t(slot) + 1);
    if (_ownMaterials.size() < sharedMaterials.size()) _ownMaterials.resize(sharedMaterials.size());
    _ownMaterials[size_t(slot)] = material;
    sharedMaterials[size_t(slot)] = std::move(material);
}

const Material* Renderer::DrawMaterial(int slot) const {
    if (slot >= 0 && size_t(slot) < sharedMaterials.size() && sharedMaterials[size_t(slot)]) return sharedMaterials[size_t(slot)].get();
    return Material::GetDefault(Material::Default::Lit).get();
}

Bounds Renderer::bounds() const { return _hasCustomBounds ? _customBounds : ComputeWorldBounds(); }

// The box is kept in world space as given, so it does not follow the object when that moves.
void Renderer::SetBounds(const Bounds& worldBounds) {
    _customBounds = worldBounds;
    _hasCustomBounds = true;
}

void Renderer::ResetBounds() { _hasCustomBounds = false; }

void Renderer::OnEnable() { scene().Service<RenderPipeline>().Register(this); }

void Renderer::OnDisable() {
    scene().Service<RenderPipeline>().Unregister(this);
    // A renderer that is switched off is seen by no camera; its object still hears about it
    // when it stays active (a deactivated object gets no callbacks).
    if (gameObject().activeInHierarchy() && !destroyPending()) SetVisible(false);
    else _visible = false;
}

void Renderer::SetVisible(bool visible) {
    if (visible == _visible) return;
    // Set before the callbacks run, so isVisible() already gives the new state inside them and a
    // nested call with the same value returns at once.
    _visible = visible;
    ObjectId self = instanceId();
    // Gather first: a callback may add or remove components.
    std::vector<Ref<Component>> targets;
    for (auto& c : gameObject().components()) targets.emplace_back(c.get());
    for (auto& target : targets) {
        Component* c = target.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (visible) c->OnBecameVisible();
        else c->OnBecameInvisible();
        // The callback may have destroyed this renderer; the id was taken beforehand, so the check
        // reads no member.
        if (!Object::Resolve(self)) return;
    }
}

void Renderer::AddMeshDraws(RenderQueue& queue, const CameraView& view, const Mesh& mesh, const Matrix4x4& model,
                            const float* boneRows, int boneCount) {
    const bool casts = shadowCastingMode != ShadowCasting::Off;
    if (view.shadowPass && !casts) return;
    if (!view.shadowPass && shadowCastingMode == ShadowCasting::ShadowsOnly) return;
    const Vector3 centre = bounds().center;
    // Squared distance, which sorts like the true one without a square root. All items of this
    // mesh share it.
    const float distance = (centre - view.position).sqrMagnitude();
    const int subMeshes = mesh.subMeshCount();
    DrawItem* last = nullptr;  // this renderer's previous item, which the next sub-mesh may extend
    for (int i = 0; i < subMeshes; ++i) {
        if (mesh.GetIndices(i).empty()) continue;
        // Extra sub-meshes without a slot of their own reuse the last material.
        int slot = sharedMaterials.empty() ? 0 : std::min(i, int(sharedMaterials.size()) - 1);
        // With 2 materials and 4 sub-meshes, sub-meshes 2 and 3 both use slot 1.
        const Material* material = DrawMaterial(slot);
        if (!material) continue;  // not even the default material could load (its shader is missing)
        // The previous item grows only when it ends right before sub-mesh i, so an empty sub-mesh
        // skipped above ends the run. The topology must match because one draw call has one
        // primitive type.
        if (last && last->subMesh + last->subMeshCount == i && mesh.GetTopology(i) == mesh.GetTopology(last->subMesh) &&
            DrawsAsOne(*last->material, *material, view.shadowPass)) {
            ++last->subMeshCount;
            continue;
        }
        DrawItem item;
        item.mesh = &mesh;
        item.subMesh = i;
        item.material = material;
        item.model = model;
        item.boneRows = boneRows;
        item.boneCount = boneCount;
        item.renderer = this;
        item.sortingOrder = sortingOrder;
        item.distance = distance;
        item.castShadows = casts;
        item.receiveShadows = receiveShadows;
        queue.items.push_back(item);
        // Taken again after each push_back, which may move the items and leave an older pointer
        // dangling.
        last = &queue.items.back();
    }
}

bool DrawsAsOne(const Material& a, const Material& b, bool shadowPass) {
    // The shadow caster takes only the queue (see-through things cast nothing) and the culling.
    if (shadowPass) return a.isTransparent() == b.isTransparent() && (a.cull == Shader::Cull::Off) == (b.cull == Shader::Cull::Off);
    return a.DrawsLike(b);
}

} // namespace engine
