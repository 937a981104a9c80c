/*
 * Feeds spot light values to shaders through material arrays. Awake collects the lights below this
 * object and joins the two target renderer lists into one. Each Update then refreshes the lights'
 * own materials, refills _infos from the lights that still exist, and passes it to ApplyValues for
 * the ragdoll's and the targets' materials. The lists in _infos are parallel: index i belongs to
 * the same light in each, so they must be filled and cleared together.
 */
#include "effects/SpotLightVisualManager.h"

#include <algorithm>

#include "effects/SpotLightProperties.h"
#include "effects/SpotLightVisual.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/RagdollMaterialReplacer.h"

REFLECT_COMPONENT(SpotLightVisualManager) {
    type.Field("_ragdoll", &SpotLightVisualManager::_ragdoll)
        .Field("_ragdollMaterialReplacer", &SpotLightVisualManager::_ragdollMaterialReplacer)
        .Field("_targetSkinnedMeshRenderers", &SpotLightVisualManager::_targetSkinnedMeshRenderers)
        .Field("_targetMeshRenderers", &SpotLightVisualManager::_targetMeshRenderers);
}

// Appends exactly one entry to each of the eight lists, which keeps their indices in step. A new
// light value needs its own list here, in Clear and in ApplyValues, or its entries would drift
// from the others.
void SpotLightVisualManager::SpotLightInfos::AddSpotLightInfo(const engine::Vector4& position, const engine::Vector4& direction,
                                                              float coneCos, float penumbraCos, const engine::Color& color,
                                                              float intensity, float minDistance, float maxDistance) {
    Positions.push_back(position);
    Directions.push_back(direction);
    ConeCoses.push_back(coneCos);
    PenumbraCoses.push_back(penumbraCos);
    Colors.emplace_back(color.r, color.g, color.b, color.a);
    Intensities.push_back(intensity);
    MinDistances.push_back(minDistance);
    MaxDistances.push_back(maxDistance);
}

void SpotLightVisualManager::SpotLightInfos::Clear() {
    Positions.clear();
    Directions.clear();
    ConeCoses.clear();
    PenumbraCoses.clear();
    Colors.clear();
    Intensities.clear();
    MinDistances.clear();
    MaxDistances.clear();
}

void SpotLightVisualManager::Awake() {
    _spotLightVisuals.clear();
    for (SpotLightVisual* light : GetComponentsInChildren<SpotLightVisual>(true)) _spotLightVisuals.emplace_back(light);
    // Surplus lights are reported but not dropped: with 10 lights, 10 stay in the list and in the
    // arrays, and ApplyValues limits only the count it writes to 8.
    if (int(_spotLightVisuals.size()) > kMaxShaderSpotLights)
        engine::Log::Error("[SpotLightVisualManager] " + gameObject().name + " has " + std::to_string(_spotLightVisuals.size()) +
                           " spot lights; the lit shaders read the first " + std::to_string(kMaxShaderSpotLights));
    _targetRenderes.clear();
    for (auto& r : _targetSkinnedMeshRenderers) _targetRenderes.emplace_back(r.get());
    for (auto& r : _targetMeshRenderers) _targetRenderes.push_back(r);
    for (auto& light : _spotLightVisuals)
        if (SpotLightVisual* l = light.get()) l->UpdateStates(false);
}

// Without a ragdoll the result is false, so the materials get the living look.
bool SpotLightVisualManager::RagdollKilled() const {
    const ActiveRagdoll* ragdoll = _ragdoll.get();
    return ragdoll && ragdoll->killed;
}

void SpotLightVisualManager::Update() {
    _infos.Clear();
    for (auto& ref : _spotLightVisuals) {
        SpotLightVisual* light = ref.get();
        // A light gone since Awake gets no blank entry, so later ones move up: if the second of
        // three is gone, the third lands at index 1.
        if (!light) continue;
        light->UpdateStates(false);
        _infos.AddSpotLightInfo(light->SpotLightPosition(), light->SpotLightDirection(), light->coneCos, light->penumbraCos,
                                light->spotLightColor, light->spotLightIntensity, light->spotLightMinDistance, light->spotLightMaxDistance);
    }

    _ragdollRenderers.clear();
    // A replacer takes precedence over the ragdoll's own renderer, even when it lists no
    // renderers. The raw pointers are gathered afresh in each Update, so none is carried over to a
    // later frame.
    if (const RagdollMaterialReplacer* replacer = _ragdollMaterialReplacer.get()) {
        for (const auto& r : replacer->SkinnedMeshRenderers())
            if (r) _ragdollRenderers.push_back(r.get());
    } else if (const ActiveRagdoll* ragdoll = _ragdoll.get(); ragdoll && ragdoll->renderer) {
        _ragdollRenderers.push_back(ragdoll->renderer.get());
    }
    for (engine::Renderer* renderer : _ragdollRenderers)
        for (engine::Material* material : renderer->materials())
            if (material) ApplyValues(*material, _infos);

    // A target gets the values only in the one material that material() returns, unlike the
    // ragdoll's renderers, whose whole materials() list is written.
    for (auto& ref : _targetRenderes)
        if (engine::Renderer* renderer = ref.get())
            if (engine::Material* material = renderer->material()) ApplyValues(*material, _infos);
}

void SpotLightVisualManager::ApplyValues(engine::Material& mat, const SpotLightInfos& spotLightInfos) const {
    const SpotLightProperties& ids = SpotLightProperties::Get();
    mat.SetVectorArray(ids.positions, spotLightInfos.Positions);
    mat.SetVectorArray(ids.directions, spotLightInfos.Directions);
    mat.SetFloatArray(ids.coneCoses, spotLightInfos.ConeCoses);
    mat.SetFloatArray(ids.penumbraCoses, spotLightInfos.PenumbraCoses);
    mat.SetVectorArray(ids.colors, spotLightInfos.Colors);
    mat.SetFloatArray(ids.intensities, spotLightInfos.Intensities);
    mat.SetFloatArray(ids.minDistances, spotLightInfos.MinDistances);
    mat.SetFloatArray(ids.maxDistances, spotLightInfos.MaxDistances);
    mat.SetFloat(ids.isDead, RagdollKilled() ? 1.0f : 0.0f);
    // Intensities stands for all eight lists, as they share one length. Three lights give a count
    // of 3, ten give 8, and none gives 0.
    mat.SetFloat(ids.count, float(std::min<size_t>(spotLightInfos.Intensities.size(), kMaxShaderSpotLights)));
}
