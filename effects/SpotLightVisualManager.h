#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector4.h"

namespace engine {
class Material;
class Renderer;
class SkinnedMeshRenderer;
} // namespace engine
class ActiveRagdoll;
class RagdollMaterialReplacer;
class SpotLightVisual;

/// Gathers the spot lights on its object and below into arrays and writes them, with the dead
/// flag of its ragdoll, into the ragdoll's materials and those of chosen scene objects, every
/// frame, so their shaders light them from the arrays.
class SpotLightVisualManager : public engine::Component {
public:
    /// The values of every spot light, one entry per light in the order of the manager's list.
    /// Colours are kept as 4-vectors, the form the shaders read.
    struct SpotLightInfos {
        std::vector<engine::Vector4> Positions;
        std::vector<engine::Vector4> Directions;
        std::vector<float> ConeCoses;
        std::vector<float> PenumbraCoses;
        std::vector<engine::Vector4> Colors;
        std::vector<float> Intensities;
        std::vector<float> MinDistances;
        std::vector<float> MaxDistances;

        void AddSpotLightInfo(const engine::Vector4& position, const engine::Vector4& direction, float coneCos, float penumbraCos,
                              const engine::Color& color, float intensity, float minDistance, float maxDistance);
        /// Empties the lists and keeps their storage.
        void Clear();
    };

    /// Spot lights the lit shaders read (longer arrays are cut there).
    static constexpr int kMaxShaderSpotLights = 8;

    // ---- set in the template ----
    /// Its death switches the dead look.
    engine::Ref<ActiveRagdoll> _ragdoll;
    /// Supplies the ragdoll's skinned meshes; without one the ragdoll's own renderer is lit.
    engine::Ref<RagdollMaterialReplacer> _ragdollMaterialReplacer;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> _targetSkinnedMeshRenderers;
    std::vector<engine::Ref<engine::Renderer>> _targetMeshRenderers;

    // ---- made when created ----
    /// `_targetSkinnedMeshRenderers`, then `_targetMeshRenderers`.
    std::vector<engine::Ref<engine::Renderer>> _targetRenderes;
    /// Every spot light on this object and its descendants, in hierarchy order.
    std::vector<engine::Ref<SpotLightVisual>> _spotLightVisuals;

    void Awake() override;
    void Update() override;
    /// Writes the eight arrays, their "_SpotLightCount" and "_IsDead" into one material.
    void ApplyValues(engine::Material& mat, const SpotLightInfos& spotLightInfos) const;

    /// What the last frame wrote.
    const SpotLightInfos& lastInfos() const { return _infos; }

private:
    bool RagdollKilled() const;

    SpotLightInfos _infos;
    std::vector<engine::Renderer*> _ragdollRenderers;
};
