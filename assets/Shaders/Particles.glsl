// Camera-facing particle sprites: the sprite texture tinted by each particle's colour.
// Blending is the material's (alpha for smoke and blood, additive for fire and sparks).
#pragma queue Transparent
#pragma blend Alpha
#pragma zwrite Off
#pragma cull Off
#pragma property _TintColor color 1 1 1 1
#pragma property _MainTex texture white
#include "Common.glsl"

#ifdef VERTEX
out vec4 vColor;
out vec2 vUV;

void main() {
    vColor = aColor;
    vUV = aUV;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
#endif

#ifdef FRAGMENT
uniform vec4 _TintColor;
uniform sampler2D _MainTex;
in vec4 vColor;
in vec2 vUV;
out vec4 fragColor;

void main() { fragColor = texture(_MainTex, vUV) * vColor * _TintColor; }
#endif
