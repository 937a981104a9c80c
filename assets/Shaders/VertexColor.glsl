// Unlit, coloured by the mesh's vertex colours (lines, debug shapes, generated meshes).
#pragma property _Color color 1 1 1 1
#pragma property _MainTex texture white
#pragma cull Off
#include "Common.glsl"

// The material's colour reaches the fragment stage as a flat varying (see Unlit.glsl).
#ifdef VERTEX
uniform vec4 _Color;
out vec4 vColor;
out vec2 vUV;
flat out vec4 vMainColor;

void main() {
    vec3 worldPosition, worldNormal;
    ObjectToWorld(worldPosition, worldNormal);
    vColor = aColor;
    vUV = aUV;
    vMainColor = _Color;
    gl_Position = uViewProj * vec4(worldPosition, 1.0);
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 vColor;
in vec2 vUV;
flat in vec4 vMainColor;
out vec4 fragColor;

void main() { fragColor = vColor * vMainColor * MAIN_TEXTURE(vUV); }
#endif
