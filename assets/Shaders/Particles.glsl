// Camera-facing particle sprites: the sprite texture tinted by each particle's colour.
// Blending is the material's (alpha for smoke and blood, additive for fire and sparks).
#pragma queue Transparent
#pragma blend Alpha
#pragma zwrite Off
#pragma cull Off
#pragma property _TintColor color 1 1 1 1
#pragma property _MainTex texture white
#include "Common.glsl"

// The tint reaches the fragment stage as a flat varying (see Unlit.glsl).
#ifdef VERTEX
uniform vec4 _TintColor;
out vec4 vColor;
out vec2 vUV;
flat out vec4 vTint;

void main() {
    vColor = aColor;
    vUV = aUV;
    vTint = _TintColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
#endif

#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 vColor;
in vec2 vUV;
flat in vec4 vTint;
out vec4 fragColor;

void main() { fragColor = texture(_MainTex, vUV) * vColor * vTint; }
#endif
