/*
 * Overrides the ambient and main light settings on enable and restores them on disable. The saved
 * values are valid only while `_applied` is true, which pairs each restore with one earlier save.
 */
#include "effects/LevelLighting.h"

#include "effects/FieldChecks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Light.h"

REFLECT_COMPONENT(LevelLighting) {
    type.Field("lightIntensity", &LevelLighting::lightIntensity)
        .Field("ambientIntensity", &LevelLighting::ambientIntensity)
        .Field("castShadows", &LevelLighting::castShadows);
}

void LevelLighting::OnEnable() {
    // A second pass would save the dimmed values as the originals.
    if (_applied) return;
    lightIntensity = NonNegativeOrZero(lightIntensity, "LevelLighting", gameObject().name, "lightIntensity");
    ambientIntensity = NonNegativeOrZero(ambientIntensity, "LevelLighting", gameObject().name, "ambientIntensity");
    _savedAmbientIntensity = engine::RenderSettings::ambientIntensity;
    engine::RenderSettings::ambientIntensity = ambientIntensity;
    // Remembered so that OnDisable restores this same light, even if another has become the main
    // one.
    _light = engine::Light::main();
    if (engine::Light* light = _light.get()) {
        _savedLightIntensity = light->intensity;
        _savedShadows = int(light->shadows);
        light->intensity = lightIntensity;
        // True leaves the light's own shadow mode alone; it does not turn shadows on.
        if (!castShadows) light->shadows = engine::Light::Shadows::None;
    }
    _applied = true;
}

void LevelLighting::OnDisable() {
    if (!_applied) return;
    engine::RenderSettings::ambientIntensity = _savedAmbientIntensity;
    if (engine::Light* light = _light.get()) {
        light->intensity = _savedLightIntensity;
        light->shadows = engine::Light::Shadows(_savedShadows);
    }
    _light = nullptr;
    _applied = false;
}
