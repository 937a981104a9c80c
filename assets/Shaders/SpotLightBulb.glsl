// The bulb of a spot light: glows in the light's colour, brightest where it faces the viewer.
#pragma property _SpotLightColor color 1 1 1 1
#include "Common.glsl"

#ifdef VERTEX
out vec3 vWorldPosition;
out vec3 vNormal;

void main() {
    vec3 worldPosition, worldNormal;
    ObjectToWorld(worldPosition, worldNormal);
    vWorldPosition = worldPosition;
    vNormal = worldNormal;
    gl_Position = uViewProj * vec4(worldPosition, 1.0);
}
#endif

#ifdef FRAGMENT
uniform vec4 _SpotLightColor;
in vec3 vWorldPosition;
in vec3 vNormal;
out vec4 fragColor;

void main() {
    vec3 v = normalize(uCameraPos - vWorldPosition);
    float facing = max(dot(normalize(vNormal), v), 0.0);
    vec3 color = _SpotLightColor.rgb * (0.75 + 0.35 * facing) + vec3(0.25) * pow(facing, 6.0);
    fragColor = vec4(color, 1.0);
}
#endif
