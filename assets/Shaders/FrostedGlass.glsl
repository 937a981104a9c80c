// See-through frosted glass: shows the blurred scene behind it from "_ScreenTexture" (the screen
// copy of MyRenderPassFeature, an eighth of the screen's size, blurred further by four taps),
// tinted. Without the copy it shows its tint alone.
#pragma queue Transparent
#pragma blend Alpha
#pragma zwrite Off
#pragma property _ScreenTexture texture white
#pragma property _Color color 0.75 0.9 1 0.85
#include "Common.glsl"
#include "SurfaceVertex.glsl"

#ifdef FRAGMENT
uniform sampler2D _ScreenTexture;
uniform vec4 _Color;
uniform vec4 uScreenParams;
out vec4 fragColor;

void main() {
    vec2 uv = gl_FragCoord.xy * uScreenParams.zw;
    vec2 o = uScreenParams.zw * 6.0;
    vec3 behind = 0.25 * (texture(_ScreenTexture, uv + vec2(o.x, o.y)).rgb + texture(_ScreenTexture, uv + vec2(-o.x, o.y)).rgb +
                          texture(_ScreenTexture, uv + vec2(o.x, -o.y)).rgb + texture(_ScreenTexture, uv + vec2(-o.x, -o.y)).rgb);
    vec3 v = normalize(uCameraPos - vWorldPosition);
    float rim = pow(1.0 - abs(dot(normalize(vNormal), v)), 2.0);
    vec3 color = mix(behind, behind * _Color.rgb + vec3(0.08), 0.6) + rim * 0.15;
    fragColor = vec4(color, _Color.a);
}
#endif
