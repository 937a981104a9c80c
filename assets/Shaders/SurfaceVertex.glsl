// The vertex stage shared by surface shaders: the world position and normal of each fragment,
// its texture coordinates (scaled and offset as _MainTex says) and, for a draw that receives
// shadows, where it falls in the shadow map (Lighting.glsl reads it).
#ifdef VERTEX
uniform vec4 _MainTex_ST;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUV;
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform vec4 uShadowParams;
out vec3 vShadowCoord;
#endif

void main() {
    vec3 worldPosition, worldNormal;
    ObjectToWorld(worldPosition, worldNormal);
    vWorldPosition = worldPosition;
    vNormal = worldNormal;
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef SHADOWS
    // The light's projection is orthographic, so the map position is affine in the world
    // position and interpolates exactly: no matrix per fragment.
    vShadowCoord = (uShadowMatrix * vec4(worldPosition + worldNormal * uShadowParams.z, 1.0)).xyz;
    vShadowCoord.z -= uShadowParams.y;
#endif
    gl_Position = uViewProj * vec4(worldPosition, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUV;
#ifdef SHADOWS
in vec3 vShadowCoord;
#endif
#endif
