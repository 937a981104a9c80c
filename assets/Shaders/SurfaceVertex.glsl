// The vertex stage shared by surface shaders: the world position and normal of each fragment,
// and its texture coordinates (scaled and offset as _MainTex says).
#ifdef VERTEX
uniform vec4 _MainTex_ST;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUV;

void main() {
    vec3 worldPosition, worldNormal;
    ObjectToWorld(worldPosition, worldNormal);
    vWorldPosition = worldPosition;
    vNormal = worldNormal;
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = uViewProj * vec4(worldPosition, 1.0);
}
#endif

#ifdef FRAGMENT
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUV;
#endif
