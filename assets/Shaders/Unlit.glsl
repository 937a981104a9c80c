// Colour and texture, no lighting.
#pragma property _Color color 1 1 1 1
#pragma property _MainTex texture white
#include "Common.glsl"

#ifdef VERTEX
uniform vec4 _MainTex_ST;
out vec2 vUV;

void main() {
    vec3 worldPosition, worldNormal;
    ObjectToWorld(worldPosition, worldNormal);
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = uViewProj * vec4(worldPosition, 1.0);
}
#endif

#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 vUV;
out vec4 fragColor;

void main() { fragColor = MAIN_TEXTURE(vUV) * _Color; }
#endif
