// The vertex stage shared by surface shaders: the world position and normal of each fragment,
// the way to the camera, its texture coordinates (scaled and offset as _MainTex says) and, for a
// draw that receives shadows, where it falls in the shadow map (Lighting.glsl reads it).
// What is the same for the whole draw and read by every lit fragment (the material's colour,
// gloss and emission; the light's direction, colour and shadow strength; the ambient colours)
// reaches the fragment stage as flat varyings: a software rasterizer reads a uniform again for
// every fragment, a flat varying once per triangle. Fragment stages read these, not the uniforms.
#ifdef VERTEX
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
uniform float _Glossiness;
uniform vec4 _EmissionColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec3 vWorldPosition;
out vec3 vToCamera;
out vec3 vNormal;
out vec2 vUV;
flat out vec4 vMainColor;       // _Color
flat out vec4 vEmissionGloss;   // _EmissionColor.rgb, _Glossiness
flat out vec4 vLightDirection;  // toward the light; w: shadow strength
flat out vec3 vLightColor;
flat out vec3 vAmbientSky;
flat out vec3 vAmbientGround;
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform vec4 uShadowParams;
out vec3 vShadowCoord;
#endif

void main() {
    vec3 worldPosition, worldNormal;
    ObjectToWorld(worldPosition, worldNormal);
    vWorldPosition = worldPosition;
    // Affine in the position, so it interpolates to exactly what the fragment would compute.
    vToCamera = uCameraPos - worldPosition;
    vNormal = worldNormal;
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vMainColor = _Color;
    vEmissionGloss = vec4(_EmissionColor.rgb, _Glossiness);
    vLightColor = uLightColor;
    vAmbientSky = uAmbientSky;
    vAmbientGround = uAmbientGround;
#ifdef SHADOWS
    vLightDirection = vec4(uLightDir, uShadowParams.x);
    // The light's projection is orthographic, so the map position is affine in the world
    // position and interpolates exactly: no matrix per fragment.
    vShadowCoord = (uShadowMatrix * vec4(worldPosition + worldNormal * uShadowParams.z, 1.0)).xyz;
    vShadowCoord.z -= uShadowParams.y;
#else
    vLightDirection = vec4(uLightDir, 0.0);
#endif
    gl_Position = uViewProj * vec4(worldPosition, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 vWorldPosition;
in vec3 vToCamera;
in vec3 vNormal;
in vec2 vUV;
flat in vec4 vMainColor;
flat in vec4 vEmissionGloss;
flat in vec4 vLightDirection;
flat in vec3 vLightColor;
flat in vec3 vAmbientSky;
flat in vec3 vAmbientGround;
#ifdef SHADOWS
in vec3 vShadowCoord;
#endif
#endif
