#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector4.h"

namespace engine {
class Material;
class MeshRenderer;
class Transform;
} // namespace engine

/// One spot light that the engine does not light with: a visible cone and bulb whose values are
/// written into their own materials, and gathered by a SpotLightVisualManager into the arrays of
/// the materials it lights.
class SpotLightVisual : public engine::Component {
public:
    // ---- set in the template ----
    /// The light sits at its world position and shines along its forward axis.
    engine::Ref<engine::Transform> rotationAnchor;
    engine::Ref<engine::MeshRenderer> spotLightConeEffectRenderer;
    engine::Ref<engine::MeshRenderer> spotLightSphereRenderer;
    engine::Color spotLightColor{1, 1, 1, 1};
    float spotLightIntensity = 1;
    float spotLightMinDistance = 0;  ///< world units
    float spotLightMaxDistance = 5;  ///< world units
    float coneCos = 0;               ///< cosine of the cone's half angle
    float penumbraCos = 0;           ///< cosine of the penumbra's half angle

    /// The cone renderer's own material, made on first use.
    engine::Material* spotLightConeEffectCacheMaterial = nullptr;
    /// The bulb renderer's own material, made on first use.
    engine::Material* spotLightSphereCacheMaterial = nullptr;

    // ---- values for the shaders ----
    /// World position (w = 0); the anchor's, or this object's when there is no anchor.
    engine::Vector4 SpotLightPosition() const;
    /// World forward axis (w = 0).
    engine::Vector4 SpotLightDirection() const;
    float SpotLightConeCos() const { return coneCos; }
    float SpotLightPenumbraCos() const { return penumbraCos; }
    engine::Color SpotLightColor() const { return spotLightColor; }
    float SpotLightIntensity() const { return spotLightIntensity; }
    float SpotLightMinDistance() const { return spotLightMinDistance; }
    float SpotLightMaxDistance() const { return spotLightMaxDistance; }

    void Awake() override;
    void Initialize();
    /// Writes the light's values into the cone's and the bulb's own materials (`isJump` is unused).
    void UpdateStates(bool isJump);

private:
    const engine::Transform& Anchor() const;
};
