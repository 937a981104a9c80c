/*
 * Ties the life of a screen-copy render feature to this component being enabled, sharing its
 * ownership with the pipeline call.
 */
#include "effects/ScreenTextureFeature.h"

#include "effects/MyRenderPassFeature.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"

REFLECT_COMPONENT(ScreenTextureFeature) {}

void ScreenTextureFeature::OnEnable() {
    _feature = std::make_shared<MyRenderPassFeature>();
    gameObject().scene().Service<engine::RenderPipeline>().AddFeature(_feature);
}

void ScreenTextureFeature::OnDisable() {
    if (!_feature) return;
    // FindService is tested for null, so a scene without a pipeline still gets the cleanup below.
    if (auto* pipeline = gameObject().scene().FindService<engine::RenderPipeline>()) pipeline->RemoveFeature(_feature.get());
    _feature.reset();
    // The copy goes with the feature; the shaders fall back to their default texture.
    engine::Shader::SetGlobalTexture("_ScreenTexture", nullptr);
}
