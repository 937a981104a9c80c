// The level's spot lights as SpotLightVisualManager writes them into a material each frame: one
// entry per light in each array, the first _SpotLightCount of them in use; unused entries are zero
// (no intensity, so they light nothing). The loop stops at the count: a software rasterizer runs
// every light's whole body for every fragment, lit or not, until the loop ends.
#ifdef FRAGMENT
#define MAX_SPOT_LIGHTS 8
uniform float _SpotLightCount;
uniform vec4 _SpotLightPositions[MAX_SPOT_LIGHTS];
uniform vec4 _SpotLightDirections[MAX_SPOT_LIGHTS];
uniform float _SpotLightConeCoses[MAX_SPOT_LIGHTS];
uniform float _SpotLightPenumbraCoses[MAX_SPOT_LIGHTS];
uniform vec4 _SpotLightColors[MAX_SPOT_LIGHTS];
uniform float _SpotLightIntensities[MAX_SPOT_LIGHTS];
uniform float _SpotLightMinDistances[MAX_SPOT_LIGHTS];
uniform float _SpotLightMaxDistances[MAX_SPOT_LIGHTS];

// How much of a light reaches a point from its axis: all of it inside the cone, fading to none
// at the penumbra's edge (whichever of the two angles is the wider).
float SpotConeFactor(float cosAngle, float coneCos, float penumbraCos) {
    float inner = max(coneCos, penumbraCos);
    float outer = min(coneCos, penumbraCos);
    return clamp((cosAngle - outer) / max(inner - outer, 1e-4), 0.0, 1.0);
}

// All of it up to the minimum distance, none past the maximum, smoothly between.
float SpotDistanceFactor(float distance, float minDistance, float maxDistance) {
    float far = max(maxDistance, minDistance + 1e-3);
    float t = clamp((distance - minDistance) / (far - minDistance), 0.0, 1.0);
    return 1.0 - t * t * (3.0 - 2.0 * t);
}

// The spot lights' share of a surface's colour: wrapped diffuse and a soft highlight per light.
vec3 SpotLighting(vec3 albedo, vec3 n, vec3 worldPosition, float gloss) {
    vec3 v = normalize(uCameraPos - worldPosition);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < MAX_SPOT_LIGHTS; ++i) {
        if (float(i) >= _SpotLightCount) break;
        float intensity = _SpotLightIntensities[i];
        if (intensity <= 0.0) continue;
        vec3 toLight = _SpotLightPositions[i].xyz - worldPosition;
        float distance = length(toLight);
        vec3 l = toLight / max(distance, 1e-4);
        vec3 axis = _SpotLightDirections[i].xyz;
        float axisLength = length(axis);
        if (axisLength < 1e-4) continue;
        float reach = SpotConeFactor(dot(-l, axis / axisLength), _SpotLightConeCoses[i], _SpotLightPenumbraCoses[i]) *
                      SpotDistanceFactor(distance, _SpotLightMinDistances[i], _SpotLightMaxDistances[i]);
        if (reach <= 0.0) continue;
        float wrapped = clamp((dot(n, l) + 0.3) / 1.3, 0.0, 1.0);
        vec3 h = normalize(l + v);
        float highlight = pow(max(dot(n, h), 0.0), mix(8.0, 64.0, gloss)) * gloss;
        vec3 light = _SpotLightColors[i].rgb * intensity * reach;
        sum += light * (albedo * wrapped + highlight * 0.4);
    }
    return sum;
}
#endif
