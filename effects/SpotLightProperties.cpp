/*
 * Resolves the spot-light shader property names to ids on the first call to Get() and returns the
 * same table afterwards.
 */
#include "effects/SpotLightProperties.h"

#include "engine/render/Shader.h"

const SpotLightProperties& SpotLightProperties::Get() {
    using engine::Shader;
    // Filled by position, so the order must match the struct's declaration. All members are ints,
    // so a swap would compile unnoticed. The two groups differ: color is third among the single
    // values, while coneCoses is third among the arrays.
    static const SpotLightProperties ids{
        Shader::PropertyToID("_SpotLightPosition"),     Shader::PropertyToID("_SpotLightDirection"),
        Shader::PropertyToID("_SpotLightColor"),        Shader::PropertyToID("_SpotLightIntensity"),
        Shader::PropertyToID("_SpotLightMinDistance"),  Shader::PropertyToID("_SpotLightMaxDistance"),
        Shader::PropertyToID("_SpotLightConeCos"),      Shader::PropertyToID("_SpotLightPenumbraCos"),
        Shader::PropertyToID("_SpotLightPositions"),    Shader::PropertyToID("_SpotLightDirections"),
        Shader::PropertyToID("_SpotLightConeCoses"),    Shader::PropertyToID("_SpotLightPenumbraCoses"),
        Shader::PropertyToID("_SpotLightColors"),       Shader::PropertyToID("_SpotLightIntensities"),
        Shader::PropertyToID("_SpotLightMinDistances"), Shader::PropertyToID("_SpotLightMaxDistances"),
        Shader::PropertyToID("_IsDead"),                Shader::PropertyToID("_SpotLightCount"),
    };
    return ids;
}
