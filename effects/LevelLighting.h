#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Light;
}

/// The scene's light while its level lives: dims the main directional light and the ambient
/// light (a dark stage lit by spot lights) and gives them back when the level goes.
class LevelLighting : public engine::Component {
public:
    float lightIntensity = 0.15f;   ///< of the main directional light, 0 or more
    float ambientIntensity = 0.2f;  ///< 0 or more
    bool castShadows = true;        ///< whether the dimmed main light still casts shadows

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Light> _light;
    float _savedLightIntensity = 1;
    int _savedShadows = 0;
    float _savedAmbientIntensity = 1;
    bool _applied = false;
};
