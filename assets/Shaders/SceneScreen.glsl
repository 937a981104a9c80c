// A screen (a TV, a monitor) showing what a capture camera sees: "_SceneTexture", set by
// AttachSceneTextureToEnemy. Glows on its own, with faint scan lines. Without a texture it shows white.
#pragma property _SceneTexture texture white
#pragma property _Color color 1 1 1 1
#pragma property _ScanLines float 240
#include "Common.glsl"

#ifdef VERTEX
out vec2 vUV;

void main() {
    vec3 worldPosition, worldNormal;
    ObjectToWorld(worldPosition, worldNormal);
    vUV = aUV;
    gl_Position = uViewProj * vec4(worldPosition, 1.0);
}
#endif

#ifdef FRAGMENT
uniform sampler2D _SceneTexture;
uniform vec4 _Color;
uniform float _ScanLines;
in vec2 vUV;
out vec4 fragColor;

void main() {
    vec3 picture = texture(_SceneTexture, vUV).rgb * _Color.rgb;
    float scan = 0.9 + 0.1 * sin(vUV.y * _ScanLines * 6.2831853);
    vec2 c = vUV - 0.5;
    float vignette = 1.0 - dot(c, c) * 0.6;
    fragColor = vec4(picture * scan * vignette, 1.0);
}
#endif
