// Lit by the level's spot lights over the scene's own light, for the characters and props of a
// dark stage. When _IsDead is 1 (the ragdoll is dead) the surface drains to a cold grey.
#pragma property _Color color 1 1 1 1
#pragma property _MainTex texture white
#pragma property _Glossiness float 0.25
#pragma property _EmissionColor color 0 0 0 0
#pragma property _IsDead float 0
#pragma property _DeadColor color 0.55 0.62 0.78 1
#pragma property _SpotLightCount float 8
#include "Common.glsl"
#include "SurfaceVertex.glsl"
#include "Lighting.glsl"
#include "SpotLights.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _IsDead;
uniform vec4 _DeadColor;
out vec4 fragColor;

void main() {
    vec4 albedo = MAIN_TEXTURE(vUV) * vMainColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 color = Shade(albedo.rgb, n, vEmissionGloss.w) + SpotLighting(albedo.rgb, n, vWorldPosition, vEmissionGloss.w) + vEmissionGloss.rgb;
    if (_IsDead > 0.5) {
        float grey = dot(color, vec3(0.3, 0.59, 0.11));
        color = mix(color, grey * _DeadColor.rgb, 0.8);
    }
    fragColor = vec4(color, albedo.a);
}
#endif
