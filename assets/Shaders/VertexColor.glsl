// Unlit, coloured by the mesh's vertex colours (lines, debug shapes, generated meshes).
#pragma property _Color color 1 1 1 1
#pragma property _MainTex texture white
#pragma cull Off
#include "Common.glsl"

#ifdef VERTEX
out vec4 vColor;
out vec2 vUV;

void main() {
    vec3 worldPosition, worldNormal;
    ObjectToWorld(worldPosition, worldNormal);
    vColor = aColor;
    vUV = aUV;
    gl_Position = uViewProj * vec4(worldPosition, 1.0);
}
#endif

#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec4 vColor;
in vec2 vUV;
out vec4 fragColor;

void main() { fragColor = vColor * _Color * MAIN_TEXTURE(vUV); }
#endif
