/*
 * Copies one spot light's pose and settings into the materials of its cone and bulb. Awake does
 * this once through Initialize; a later move or changed field reaches the materials only when
 * UpdateStates is called again. The pose comes from Anchor(), and the property ids from the shared
 * SpotLightProperties table.
 */
#include "effects/SpotLightVisual.h"

#include "effects/SpotLightProperties.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

REFLECT_COMPONENT(SpotLightVisual) {
    type.Field("rotationAnchor", &SpotLightVisual::rotationAnchor)
        .Field("spotLightConeEffectRenderer", &SpotLightVisual::spotLightConeEffectRenderer)
        .Field("spotLightSphereRenderer", &SpotLightVisual::spotLightSphereRenderer)
        .Field("spotLightColor", &SpotLightVisual::spotLightColor)
        .Field("spotLightIntensity", &SpotLightVisual::spotLightIntensity)
        .Field("spotLightMinDistance", &SpotLightVisual::spotLightMinDistance)
        .Field("spotLightMaxDistance", &SpotLightVisual::spotLightMaxDistance)
        .Field("coneCos", &SpotLightVisual::coneCos)
        .Field("penumbraCos", &SpotLightVisual::penumbraCos);
}

void SpotLightVisual::Awake() { Initialize(); }

void SpotLightVisual::Initialize() { UpdateStates(false); }

// Position and direction both come from this transform, so the light can turn on a separate pivot;
// without one, the component's own transform serves.
const engine::Transform& SpotLightVisual::Anchor() const {
    const engine::Transform* anchor = rotationAnchor.get();
    return anchor ? *anchor : transform();
}

engine::Vector4 SpotLightVisual::SpotLightPosition() const { return engine::Vector4(Anchor().position(), 0); }

// The anchor's forward axis is the way the light points; the fourth component is 0.
engine::Vector4 SpotLightVisual::SpotLightDirection() const { return engine::Vector4(Anchor().forward(), 0); }

// The argument is unnamed and has no effect, so true and false do the same work.
void SpotLightVisual::UpdateStates(bool) {
    // A renderer's own material stays its own while the slot holds it, so asking again is cheap
    // and also catches a renderer that was given another material since.
    if (engine::MeshRenderer* cone = spotLightConeEffectRenderer.get()) spotLightConeEffectCacheMaterial = cone->material();
    else spotLightConeEffectCacheMaterial = nullptr;
    // Cleared when the renderer is gone, so the code below does not write through an old material
    // pointer.
    if (engine::MeshRenderer* bulb = spotLightSphereRenderer.get()) spotLightSphereCacheMaterial = bulb->material();
    else spotLightSphereCacheMaterial = nullptr;

    const SpotLightProperties& ids = SpotLightProperties::Get();
    if (engine::Material* cone = spotLightConeEffectCacheMaterial) {
        cone->SetVector(ids.position, SpotLightPosition());
        cone->SetVector(ids.direction, SpotLightDirection());
        cone->SetColor(ids.color, spotLightColor);
        cone->SetFloat(ids.intensity, spotLightIntensity);
        cone->SetFloat(ids.minDistance, spotLightMinDistance);
        cone->SetFloat(ids.maxDistance, spotLightMaxDistance);
        // Both cone limits are sent as stored, with no conversion from an angle here.
        cone->SetFloat(ids.coneCos, coneCos);
        cone->SetFloat(ids.penumbraCos, penumbraCos);
    }
    // The bulb receives the colour alone; intensity, distances and cone shape do not reach it.
    if (engine::Material* bulb = spotLightSphereCacheMaterial) bulb->SetColor(ids.color, spotLightColor);
}
