// Colour and texture, no lighting.
#pragma property _Color color 1 1 1 1
#pragma property _MainTex texture white
#include "Common.glsl"

// The colour reaches the fragment stage as a flat varying: a software rasterizer reads a uniform
// again for every fragment, a flat varying once per triangle.
#ifdef VERTEX
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
out vec2 vUV;
flat out vec4 vMainColor;

void main() {
    vec3 worldPosition, worldNormal;
    ObjectToWorld(worldPosition, worldNormal);
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vMainColor = _Color;
    gl_Position = uViewProj * vec4(worldPosition, 1.0);
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 vUV;
flat in vec4 vMainColor;
out vec4 fragColor;

void main() { fragColor = MAIN_TEXTURE(vUV) * vMainColor; }
#endif
