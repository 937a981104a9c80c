#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

/// A directional light (the sun of a level): lights every lit material from its object's +z
/// direction and casts the scene's shadows. One light is used: the first enabled directional
/// light; further lights hold their data and light nothing.
class Light final : public Component {
public:
    enum class Type { Directional, Point, Spot };
    enum class Shadows { None, Hard, Soft };

    Type type = Type::Directional;
    Color color = Color::white;
    float intensity = 1;
    Shadows shadows = Shadows::Soft;
    float shadowStrength = 0.75f;  ///< 0 no darkening .. 1 full shadow
    float shadowBias = 0.002f;     ///< depth bias in shadow-map depth units (0..1 over the shadow range)
    float shadowNormalBias = 1.5f; ///< offset along the surface normal, in shadow-map texels

    /// The light the scene is lit by (first enabled directional one of the active scene), or null.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
};

/// Scene-wide lighting values: the ambient light from the sky above and the ground below.
struct RenderSettings {
    static inline Color ambientSkyColor{0.62f, 0.68f, 0.78f, 1};
    static inline Color ambientGroundColor{0.36f, 0.33f, 0.30f, 1};
    static inline float ambientIntensity = 1;
};

} // namespace engine
