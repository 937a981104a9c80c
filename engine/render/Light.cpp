/*
 * Connects lights to their scene's RenderPipeline: enabling one registers it, disabling removes
 * it, and main() asks the active scene's pipeline which light is in use. The fields registered for
 * reflection are the light's plain data.
 */
#include "engine/render/Light.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderPipeline.h"

namespace engine {

REFLECT_COMPONENT(Light) {
    type.Field("type", &Light::type);
    type.Field("color", &Light::color);
    type.Field("intensity", &Light::intensity);
    type.Field("shadows", &Light::shadows);
    type.Field("shadowStrength", &Light::shadowStrength);
    type.Field("shadowBias", &Light::shadowBias);
    type.Field("shadowNormalBias", &Light::shadowNormalBias);
}

// Null when no scene is active, the scene has no pipeline, or the pipeline has no main light.
Light* Light::main() {
    Scene* scene = Scene::active();
    RenderPipeline* pipeline = scene ? scene->FindService<RenderPipeline>() : nullptr;
    return pipeline ? pipeline->mainLight() : nullptr;
}

void Light::OnEnable() { scene().Service<RenderPipeline>().Register(this); }
void Light::OnDisable() { scene().Service<RenderPipeline>().Unregister(this); }

} // namespace engine
