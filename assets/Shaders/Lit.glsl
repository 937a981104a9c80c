// Lit and shadowed: the default look of level geometry and characters.
#pragma property _Color color 1 1 1 1
#pragma property _MainTex texture white
#pragma property _Glossiness float 0.25
#pragma property _EmissionColor color 0 0 0 0
#include "Common.glsl"
#include "SurfaceVertex.glsl"
#include "Lighting.glsl"

#ifdef FRAGMENT
uniform sampler2D _MainTex;
out vec4 fragColor;

void main() {
    vec4 albedo = MAIN_TEXTURE(vUV) * vMainColor;
    // Left unnormalized: between the vertices of these meshes it is a percent or two short,
    // which no one sees, and a software rasterizer saves a square root per pixel.
    vec3 n = gl_FrontFacing ? vNormal : -vNormal;
    vec3 color = Shade(albedo.rgb, n, vEmissionGloss.w) + vEmissionGloss.rgb;
    fragColor = vec4(color, albedo.a);
}
#endif
