// Component types of the visual effects: one REGISTER_COMPONENT line per type.
#include "effects/AttachSceneTextureToEnemy.h"
#include "effects/BlinkMaterial.h"
#include "effects/CaptureSceneCamera.h"
#include "effects/LevelLighting.h"
#include "effects/MaterialSetter.h"
#include "effects/ScreenTextureFeature.h"
#include "effects/SpotLightConnector.h"
#include "effects/SpotLightVisual.h"
#include "effects/SpotLightVisualManager.h"
#include "engine/reflect/TypeRegistry.h"

// Adds the effect types to the registry when called; their fields are described by the
// REFLECT_COMPONENT block in each type's own source. A new component needs both.
// MyRenderPassFeature has no line because it is a render feature, created by ScreenTextureFeature,
// not a component.
void RegisterEffectsModule() {
    REGISTER_COMPONENT(SpotLightVisual);
    REGISTER_COMPONENT(SpotLightVisualManager);
    REGISTER_COMPONENT(SpotLightConnector);
    REGISTER_COMPONENT(CaptureSceneCamera);
    REGISTER_COMPONENT(AttachSceneTextureToEnemy);
    REGISTER_COMPONENT(ScreenTextureFeature);
    REGISTER_COMPONENT(BlinkMaterial);
    REGISTER_COMPONENT(MaterialSetter);
    REGISTER_COMPONENT(LevelLighting);
}
