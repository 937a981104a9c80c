// Immediate-mode 2D shapes and text: vertex colour times the font atlas (untextured shapes sample
// the atlas's solid square glyph), blended over the scene.
#pragma queue Transparent
#pragma blend Alpha
#pragma zwrite Off
#pragma cull Off
#pragma property _MainTex texture white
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
uniform sampler2D _MainTex;
in vec4 vColor;
in vec2 vUV;
out vec4 fragColor;

void main() { fragColor = vColor * MAIN_TEXTURE(vUV); }
#endif
