// Depth only, from the light: what every shadow-casting renderer draws into the shadow map.
#include "Common.glsl"

#ifdef VERTEX
void main() {
    vec3 worldPosition, worldNormal;
    ObjectToWorld(worldPosition, worldNormal);
    gl_Position = uViewProj * vec4(worldPosition, 1.0);
}
#endif

#ifdef FRAGMENT
void main() {}
#endif
