// The bulb of a spot light: glows in the light's colour, brightest where it faces the viewer.
#pragma property _SpotLightColor color 1 1 1 1
#include "Common.glsl"
#include "SurfaceVertex.glsl"

#ifdef FRAGMENT
uniform vec4 _SpotLightColor;
out vec4 fragColor;

void main() {
    vec3 v = normalize(uCameraPos - vWorldPosition);
    float facing = max(dot(normalize(vNormal), v), 0.0);
    vec3 color = _SpotLightColor.rgb * (0.75 + 0.35 * facing) + vec3(0.25) * pow(facing, 6.0);
    fragColor = vec4(color, 1.0);
}
#endif
