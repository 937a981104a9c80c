// Shared by the engine's shaders: vertex inputs, the engine's per-draw uniforms and skinning.
// Vertex attribute locations are fixed by the engine (Mesh uploads them there).
#ifdef VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aUV;
layout(location = 5) in vec2 aUV2;
layout(location = 6) in vec4 aBoneIndices;
layout(location = 7) in vec4 aBoneWeights;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;

#ifdef INSTANCED
// Each instance's own uModel (columns) and uNormalMatrix (columns), from the instance buffer.
layout(location = 8) in vec4 aInstanceModel0;
layout(location = 9) in vec4 aInstanceModel1;
layout(location = 10) in vec4 aInstanceModel2;
layout(location = 11) in vec4 aInstanceModel3;
layout(location = 12) in vec3 aInstanceNormal0;
layout(location = 13) in vec3 aInstanceNormal1;
layout(location = 14) in vec3 aInstanceNormal2;
#endif

#ifdef SKINNED
// Three rows (x, y, z) of each bone's 3x4 skin matrix: bone to world times bind pose.
uniform vec4 uBones[MAX_BONES * 3];

mat4 BoneMatrix(float index) {
    int i = int(index + 0.5) * 3;
    return transpose(mat4(uBones[i], uBones[i + 1], uBones[i + 2], vec4(0.0, 0.0, 0.0, 1.0)));
}
#endif

// World position and normal of the vertex; skinned meshes are placed by their bones alone,
// instanced ones by their instance's matrices.
void ObjectToWorld(out vec3 worldPosition, out vec3 worldNormal) {
#ifdef SKINNED
    mat4 skin = BoneMatrix(aBoneIndices.x) * aBoneWeights.x + BoneMatrix(aBoneIndices.y) * aBoneWeights.y +
                BoneMatrix(aBoneIndices.z) * aBoneWeights.z + BoneMatrix(aBoneIndices.w) * aBoneWeights.w;
    worldPosition = (skin * vec4(aPosition, 1.0)).xyz;
    worldNormal = normalize(mat3(skin) * aNormal);
#elif defined(INSTANCED)
    mat4 model = mat4(aInstanceModel0, aInstanceModel1, aInstanceModel2, aInstanceModel3);
    worldPosition = (model * vec4(aPosition, 1.0)).xyz;
    worldNormal = normalize(mat3(aInstanceNormal0, aInstanceNormal1, aInstanceNormal2) * aNormal);
#else
    worldPosition = (uModel * vec4(aPosition, 1.0)).xyz;
    worldNormal = normalize(uNormalMatrix * aNormal);
#endif
}
#endif

uniform vec3 uCameraPos;
uniform vec4 uTime;

// The material's main texture at uv. A draw whose material has none of its own (the white
// default) gets UNTEXTURED: white without a look-up, which a software rasterizer pays per pixel.
#ifdef UNTEXTURED
#define MAIN_TEXTURE(uv) vec4(1.0)
#else
#define MAIN_TEXTURE(uv) texture(_MainTex, uv)
#endif
