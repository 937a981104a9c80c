// The visible beam of a spot light on a cone mesh (apex at the light): additive light that fades
// with distance along the beam and toward its edge, written by SpotLightVisual each frame.
#pragma queue Transparent
#pragma blend Additive
#pragma zwrite Off
#pragma cull Off
#pragma property _SpotLightColor color 1 1 1 1
#pragma property _SpotLightIntensity float 1
#pragma property _SpotLightMinDistance float 0
#pragma property _SpotLightMaxDistance float 5
#pragma property _Strength float 0.35
#include "Common.glsl"
#include "SurfaceVertex.glsl"

#ifdef FRAGMENT
uniform vec4 _SpotLightPosition;
uniform vec4 _SpotLightDirection;
uniform vec4 _SpotLightColor;
uniform float _SpotLightIntensity;
uniform float _SpotLightMinDistance;
uniform float _SpotLightMaxDistance;
uniform float _Strength;
out vec4 fragColor;

void main() {
    float distance = length(vWorldPosition - _SpotLightPosition.xyz);
    float far = max(_SpotLightMaxDistance, _SpotLightMinDistance + 1e-3);
    float along = clamp((distance - _SpotLightMinDistance) / (far - _SpotLightMinDistance), 0.0, 1.0);
    float fade = (1.0 - along) * (1.0 - along);
    // Seen edge-on the beam is thin air: fade the silhouette so the cone has no hard outline.
    vec3 v = normalize(uCameraPos - vWorldPosition);
    float facing = abs(dot(normalize(vNormal), v));
    float edge = facing * facing;
    float glow = fade * edge * _Strength * max(_SpotLightIntensity, 0.0);
    fragColor = vec4(_SpotLightColor.rgb * glow, glow);
}
#endif
