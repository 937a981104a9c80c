#pragma once
// The GPU side of the render pipeline, shared by RenderPipeline.cpp and RenderContext.cpp.
// Internal to engine/render: it includes GL.
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Gl.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFeature.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

namespace engine {

/// Depth clears take the stencil with them: targets keep depth and (unused) stencil in one word,
/// which a clear of both fills outright and a clear of depth alone must mask word by word.
constexpr GLbitfield kClearDepthAndStencil = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

// ---------------------------------------------------------------------------------------------
// GPU state of one pipeline: targets, the shadow map, the overlay buffers and a cache of the
// GL state, so that draws sorted by material change as little as possible.

struct RenderPipeline::Gpu {
    uint32_t generation = 0;
    GLuint emptyVao = 0;

    GLuint shadowTexture = 0, shadowFbo = 0, dummyShadow = 0;
    int shadowSize = 0;
    /// The depth of the still casters alone, copied into the map each frame while the light's
    /// view and those casters stay as they were (the key).
    GLuint stillShadowTexture = 0, stillShadowFbo = 0;
    struct StillShadowKey {
        Matrix4x4 lightViewProj;
        int size = 0;
        uint32_t batchGeneration = 0;
        std::vector<std::tuple<const Mesh*, int, int>> runs;  ///< mesh and sub-mesh range of each draw
        bool operator==(const StillShadowKey& o) const {
            return std::equal(lightViewProj.m, lightViewProj.m + 16, o.lightViewProj.m) && size == o.size &&
                   batchGeneration == o.batchGeneration && runs == o.runs;
        }
    };
    StillShadowKey stillShadowKey;
    bool stillShadowValid = false;
    bool shadowsOn = false;
    bool softShadows = false;  ///< the receivers' SOFT_SHADOWS variant this frame
    Matrix4x4 shadowMatrix;
    Vector4 shadowParams;

    std::unique_ptr<RenderTexture> sceneTarget;
    std::shared_ptr<RenderTexture> opaqueCopy;

    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiVboCapacity = 0, uiIboCapacity = 0;
    std::vector<float> uiVertices;
    std::vector<uint32_t> uiIndices;
    std::vector<UiBatch::Quad> uiQuads;

    std::shared_ptr<const Shader> shadowCaster, blit, sky, ui;
    /// Draws what a material's own shader cannot (it failed to compile): the plain lit look.
    std::shared_ptr<const Shader> fallback;

    struct ProgramState {
        uint32_t frameStamp = 0;
        uint32_t cameraStamp = 0;
        const Material* material = nullptr;
        uint32_t materialVersion = 0;
        uint32_t globalsVersion = 0;
        const PropertyBlock* override = nullptr;
    };
    std::unordered_map<GLuint, ProgramState> programs;
    uint32_t frameStamp = 0, cameraStamp = 0;
    GLuint program = 0;
    int blend = -1, zWrite = -1, zTest = -1, cull = -1;

    // Per camera.
    Matrix4x4 view, viewProj;
    Vector3 cameraPosition;
    Vector4 screenParams;
    // Per frame.
    Vector3 lightDirection{0, 1, 0}, lightColor, ambientSky, ambientGround;
    Vector4 time;

    std::vector<float> scratch;
    static constexpr int kFirstInstanceAttribute = 8;  ///< Common.glsl's aInstanceModel0
    GLuint instanceVbo = 0;
    std::vector<float> instanceData;
    RenderQueue queue;
    std::vector<Renderer*> casters;  ///< the shadow pass's renderers this frame
    std::vector<const DrawItem*> opaque, transparent;
    Stats* stats = nullptr;

    ~Gpu() { Release(); }

    void Release() {
        if (generation != GraphicsDevice::generation() || !GraphicsDevice::available()) return;
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        if (dummyShadow) glDeleteTextures(1, &dummyShadow);
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (uiVao) glDeleteVertexArrays(1, &uiVao);
        if (uiVbo) glDeleteBuffers(1, &uiVbo);
        if (uiIbo) glDeleteBuffers(1, &uiIbo);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        if (stillShadowTexture) glDeleteTextures(1, &stillShadowTexture);
        if (stillShadowFbo) glDeleteFramebuffers(1, &stillShadowFbo);
        emptyVao = shadowTexture = dummyShadow = shadowFbo = uiVao = uiVbo = uiIbo = instanceVbo = stillShadowTexture = stillShadowFbo = 0;
    }

    void EnsureCreated() {
        if (generation == GraphicsDevice::generation()) return;
        // Objects of an earlier context are gone with it.
        emptyVao = shadowTexture = dummyShadow = shadowFbo = uiVao = uiVbo = uiIbo = instanceVbo = stillShadowTexture = stillShadowFbo = 0;
        stillShadowValid = false;
        uiVboCapacity = uiIboCapacity = 0;
        shadowSize = 0;
        sceneTarget.reset();
        opaqueCopy.reset();
        programs.clear();
        generation = GraphicsDevice::generation();
        glGenVertexArrays(1, &emptyVao);
        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glGenBuffers(1, &uiIbo);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
        glBindVertexArray(0);

        // What a shader reads from a vertex attribute that a mesh does not have.
        glVertexAttrib4f(1, 0, 0, -1, 0);
        glVertexAttrib4f(2, 1, 0, 0, 1);
        glVertexAttrib4f(3, 1, 1, 1, 1);
        glVertexAttrib4f(4, 0, 0, 0, 0);
        glVertexAttrib4f(5, 0, 0, 0, 0);
        glVertexAttrib4f(6, 0, 0, 0, 0);
        glVertexAttrib4f(7, 1, 0, 0, 0);

        glGenTextures(1, &dummyShadow);
        glActiveTexture(GL_TEXTURE15);
        glBindTexture(GL_TEXTURE_2D, dummyShadow);
        const float one = 1;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &one);
        SetShadowSampler();
        glActiveTexture(GL_TEXTURE0);

        shadowCaster = Shader::Find("ShadowCaster");
        blit = Shader::Find("Blit");
        sky = Shader::Find("Sky");
        ui = Shader::Find("Ui");
        fallback = Shader::Find("Lit");
    }

    static void SetShadowSampler() {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }

    // A depth texture of `size` texels with a framebuffer to draw into it; false when the GL cannot.
    static bool MakeDepthTarget(int size, GLuint& texture, GLuint& fbo) {
        if (texture) glDeleteTextures(1, &texture);
        if (!fbo) glGenFramebuffers(1, &fbo);
        glGenTextures(1, &texture);
        glActiveTexture(GL_TEXTURE15);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Float depth fills whole words: a software rasterizer clears a 24-bit map word by word,
        // keeping the unused byte.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        SetShadowSampler();
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            glDeleteTextures(1, &texture);
            texture = 0;
        }
        return complete;
    }

    void EnsureShadowMap(int size) {
        if (shadowSize == size && shadowTexture) return;
        stillShadowValid = false;
        if (!MakeDepthTarget(size, shadowTexture, shadowFbo))
            Log::Error("[RenderPipeline] the shadow map of " + std::to_string(size) + " texels cannot be made; shadows are off");
        // Without the copy of the still casters the map is drawn whole every frame.
        if (shadowTexture) MakeDepthTarget(size, stillShadowTexture, stillShadowFbo);
        shadowSize = size;
    }

    // ---- render state ----

    void SetBlend(Shader::Blend mode) {
        if (blend == int(mode)) return;
        blend = int(mode);
        ++stats->stateChanges;
        if (mode == Shader::Blend::Off) {
            glDisable(GL_BLEND);
            return;
        }
        glEnable(GL_BLEND);
        switch (mode) {
        case Shader::Blend::Alpha: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case Shader::Blend::Additive: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
        case Shader::Blend::Premultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case Shader::Blend::Multiply: glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE); break;
        case Shader::Blend::Off: break;
        }
    }
    void SetDepth(bool test, bool write) {
        if (zTest != int(test) || zWrite != int(write)) ++stats->stateChanges;
        if (zTest != int(test)) {
            zTest = int(test);
            if (test) glEnable(GL_DEPTH_TEST);
            else glDisable(GL_DEPTH_TEST);
        }
        if (zWrite != int(write)) {
            zWrite = int(write);
            glDepthMask(write ? GL_TRUE : GL_FALSE);
        }
    }
    void SetCull(Shader::Cull mode) {
        if (cull == int(mode)) return;
        cull = int(mode);
        ++stats->stateChanges;
        if (mode == Shader::Cull::Off) {
            glDisable(GL_CULL_FACE);
            return;
        }
        glEnable(GL_CULL_FACE);
        glCullFace(mode == Shader::Cull::Back ? GL_BACK : GL_FRONT);
    }
    void ResetStateCache() {
        blend = zWrite = zTest = cull = -1;
        program = 0;
    }

    // ---- programs and uniforms ----

    void UseProgram(const Shader::Program& p) {
        if (program != p.id) {
            glUseProgram(p.id);
            program = p.id;
            ++stats->stateChanges;
        }
        ProgramState& s = programs[p.id];
        if (s.frameStamp != frameStamp) {
            s.frameStamp = frameStamp;
            s.material = nullptr;
            SetVec3(p, Shader::Builtin::LightDir, lightDirection);
            SetVec3(p, Shader::Builtin::LightColor, lightColor);
            SetVec3(p, Shader::Builtin::AmbientSky, ambientSky);
            SetVec3(p, Shader::Builtin::AmbientGround, ambientGround);
            SetMat4(p, Shader::Builtin::ShadowMatrix, shadowMatrix);
            SetVec4(p, Shader::Builtin::ShadowParams, shadowsOn ? shadowParams : Vector4(0, 0, 0, 0));
            SetVec4(p, Shader::Builtin::Time, time);
        }
        if (s.cameraStamp != cameraStamp) {
            s.cameraStamp = cameraStamp;
            SetMat4(p, Shader::Builtin::ViewProj, viewProj);
            SetMat4(p, Shader::Builtin::View, view);
            SetVec3(p, Shader::Builtin::CameraPos, cameraPosition);
            SetVec4(p, Shader::Builtin::ScreenParams, screenParams);
        }
    }

    static void SetMat4(const Shader::Program& p, Shader::Builtin b, const Matrix4x4& m) {
        if (int loc = p.builtins[int(b)]; loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
    }
    static void SetVec3(const Shader::Program& p, Shader::Builtin b, const Vector3& v) {
        if (int loc = p.builtins[int(b)]; loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
    }
    static void SetVec4(const Shader::Program& p, Shader::Builtin b, const Vector4& v) {
        if (int loc = p.builtins[int(b)]; loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
    }

    void SetModel(const Shader::Program& p, const Matrix4x4& model) {
        SetMat4(p, Shader::Builtin::Model, model);
        if (int loc = p.builtins[int(Shader::Builtin::NormalMatrix)]; loc >= 0) {
            Matrix4x4 n = model.inverse().transpose();
            const float m3[9] = {n.m[0], n.m[1], n.m[2], n.m[4], n.m[5], n.m[6], n.m[8], n.m[9], n.m[10]};
            glUniformMatrix3fv(loc, 1, GL_FALSE, m3);
        }
    }

    void BindTexture(int unit, const Texture* texture) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        GLuint id = texture ? texture->GpuTexture() : 0;
        if (!id) id = Texture::white()->GpuTexture();
        glBindTexture(GL_TEXTURE_2D, id);
    }

    void UploadMaterial(const Shader::Program& p, const Material& material, const PropertyBlock* override) {
        ProgramState& s = programs[p.id];
        const PropertyBlock& globals = Shader::globals();
        if (s.material == &material && s.materialVersion == material.properties().version() &&
            s.globalsVersion == globals.version() && s.override == override && !override) {
            // Uniform values stay with the program, but texture units are shared by every
            // program (and by uploads and blits), so the textures are bound again.
            for (const Shader::Uniform& u : p.uniforms)
                if (u.textureUnit >= 0) UploadValue(u, Lookup(u.propertyId, material, nullptr, globals));
            glActiveTexture(GL_TEXTURE0);
            return;
        }
        ++stats->stateChanges;
        s.material = &material;
        s.materialVersion = material.properties().version();
        s.globalsVersion = globals.version();
        s.override = override;
        for (const Shader::Uniform& u : p.uniforms) {
            const int id = u.propertyId >= 0 ? u.propertyId : u.stOfProperty;
            const PropertyBlock::Entry* e = Lookup(id, material, override, globals);
            if (u.stOfProperty >= 0) {
                Vector4 st = e && e->type == PropertyBlock::Type::Texture ? e->textureST : Vector4(1, 1, 0, 0);
                glUniform4f(u.location, st.x, st.y, st.z, st.w);
                continue;
            }
            UploadValue(u, e);
        }
        glActiveTexture(GL_TEXTURE0);
    }

    // Whether the material samples the white default as its main texture (none of its own).
    static bool HasNoMainTexture(const Material& material) {
        static const int mainTex = Shader::PropertyToID("_MainTex");
        const PropertyBlock::Entry* e = Lookup(mainTex, material, nullptr, Shader::globals());
        return !e || e->type != PropertyBlock::Type::Texture || !e->texture || e->texture == Texture::white();
    }

    // A value by precedence: the draw's own values, the material's, the globals, the shader's defaults.
    static const PropertyBlock::Entry* Lookup(int id, const Material& material, const PropertyBlock* override,
                                              const PropertyBlock& globals) {
        const PropertyBlock::Entry* e = override ? override->Find(id) : nullptr;
        if (!e) e = material.properties().Find(id);
        if (!e) e = globals.Find(id);
        if (!e && material.shader()) e = material.shader()->defaults.Find(id);
        return e;
    }

    void UploadValue(const Shader::Uniform& u, const PropertyBlock::Entry* e) {
        using Type = PropertyBlock::Type;
        switch (u.type) {
        case GL_SAMPLER_2D:
            BindTexture(u.textureUnit, e && e->type == Type::Texture ? e->texture.get() : nullptr);
            return;
        case GL_FLOAT:
        case GL_INT:
        case GL_BOOL: {
            scratch.assign(size_t(u.arraySize), 0.0f);
            if (e && e->type == Type::FloatArray) std::copy_n(e->floats.begin(), std::min(e->floats.size(), scratch.size()), scratch.begin());
            else if (e && (e->type == Type::Float || e->type == Type::Vector)) scratch[0] = e->value.x;
            if (u.type == GL_FLOAT) {
                glUniform1fv(u.location, u.arraySize, scratch.data());
            } else {
                for (int i = 0; i < u.arraySize; ++i) glUniform1i(u.location + i, int(scratch[size_t(i)]));
            }
            return;
        }
        case GL_FLOAT_VEC2:
        case GL_FLOAT_VEC3:
        case GL_FLOAT_VEC4: {
            const int n = u.type == GL_FLOAT_VEC2 ? 2 : (u.type == GL_FLOAT_VEC3 ? 3 : 4);
            scratch.assign(size_t(u.arraySize) * size_t(n), 0.0f);
            auto put = [&](size_t i, const Vector4& v) {
                const float f[4] = {v.x, v.y, v.z, v.w};
                std::copy_n(f, n, scratch.begin() + long(i * size_t(n)));
            };
            if (e && e->type == Type::VectorArray) {
                for (size_t i = 0; i < e->vectors.size() && i < size_t(u.arraySize); ++i) put(i, e->vectors[i]);
            } else if (e && (e->type == Type::Vector || e->type == Type::Float)) {
                put(0, e->value);
            }
            if (n == 2) glUniform2fv(u.location, u.arraySize, scratch.data());
            else if (n == 3) glUniform3fv(u.location, u.arraySize, scratch.data());
            else glUniform4fv(u.location, u.arraySize, scratch.data());
            return;
        }
        default: return;  // matrices and other types are not material values
        }
    }

    // Binds the program that draws `item` (with its material, or with `overrideShader` in the
    // shadow pass) and sets its state and values; null when it cannot be drawn.
    const Shader::Program* Prepare(const DrawItem& item, const Shader* overrideShader, uint32_t variant) {
        const Material& material = *item.material;
        const Shader* shader = overrideShader ? overrideShader : material.shader().get();
        if (!shader) return nullptr;
        if (item.boneRows && item.boneCount > 0) variant |= Shader::kSkinned;
        // Draws in shadow-free frames, or that do not receive shadows, skip the map altogether.
        if (!overrideShader && shadowsOn && item.receiveShadows && shader->receivesShadows)
            variant |= Shader::kShadows | (softShadows ? uint32_t(Shader::kSoftShadows) : 0u);
        if (!overrideShader && shader->hasUntexturedVariant && HasNoMainTexture(material)) variant |= Shader::kUntextured;
        const Shader::Program* p = shader->GetProgram(variant);
        // GetProgram has logged why; the material's values still apply to the plain shader.
        if (!p && !overrideShader && fallback && shader != fallback.get()) p = fallback->GetProgram(variant);
        if (!p) return nullptr;
        UseProgram(*p);
        if (overrideShader) {
            SetBlend(Shader::Blend::Off);
            SetDepth(true, true);
            SetCull(material.cull == Shader::Cull::Off ? Shader::Cull::Off : Shader::Cull::Back);
        } else {
            SetBlend(material.blend);
            SetDepth(material.zTest, material.zWrite);
            SetCull(material.cull);
            UploadMaterial(*p, material, nullptr);
        }
        if (int loc = p->builtins[int(Shader::Builtin::ShadowParams)]; loc >= 0 && !overrideShader) {
            // Renderers that do not receive shadows see them switched off.
            Vector4 params = shadowsOn && item.receiveShadows ? shadowParams : Vector4(0, 0, 0, 0);
            glUniform4f(loc, params.x, params.y, params.z, params.w);
        }
        return p;
    }

    // The item's index range, `instances` times.
    void DrawElements(const DrawItem& item, int instances) {
        const Mesh& mesh = *item.mesh;
        size_t indexCount = 0;
        for (int i = item.subMesh; i < item.subMesh + item.subMeshCount; ++i) indexCount += mesh.GetIndices(i).size();
        GLenum mode = GL_TRIANGLES;
        switch (mesh.GetTopology(item.subMesh)) {
        case Mesh::Topology::Triangles: mode = GL_TRIANGLES; break;
        case Mesh::Topology::Lines: mode = GL_LINES; break;
        case Mesh::Topology::Points: mode = GL_POINTS; break;
        }
        const void* offset = reinterpret_cast<const void*>(mesh.IndexOffset(item.subMesh));
        if (instances == 1) glDrawElements(mode, GLsizei(indexCount), GL_UNSIGNED_INT, offset);
        else glDrawElementsInstanced(mode, GLsizei(indexCount), GL_UNSIGNED_INT, offset, instances);
        ++stats->drawCalls;
        if (mode == GL_TRIANGLES) stats->triangles += int(indexCount / 3) * instances;
    }

    // Draws one item with its material, or with `overrideShader` (the shadow pass).
    void Draw(const DrawItem& item, const Shader* overrideShader) {
        const Shader::Program* p = Prepare(item, overrideShader, 0);
        if (!p) return;
        SetModel(*p, item.model);
        if (item.boneRows && item.boneCount > 0)
            if (int loc = p->builtins[int(Shader::Builtin::Bones)]; loc >= 0)
                glUniform4fv(loc, std::min(item.boneCount, Shader::kMaxGpuBones) * 3, item.boneRows);
        if (!item.mesh->Bind()) return;
        DrawElements(item, 1);
    }

    // Draws items that differ only in their matrices (InstancesTogether) in one call.
    void DrawInstanced(const DrawItem* const* items, int count, const Shader* overrideShader) {
        if (count == 1) return Draw(*items[0], overrideShader);
        const Shader::Program* p = Prepare(*items[0], overrideShader, Shader::kInstanced);
        if (!p || !items[0]->mesh->Bind()) return;
        constexpr int kFloats = 25;  // the model matrix and the normal matrix, by columns
        instanceData.resize(size_t(count) * kFloats);
        for (int i = 0; i < count; ++i) {
            const Matrix4x4& m = items[i]->model;
            const Matrix4x4 n = m.inverse().transpose();
            float* out = &instanceData[size_t(i) * kFloats];
            std::copy_n(m.m, 16, out);
            const float n3[9] = {n.m[0], n.m[1], n.m[2], n.m[4], n.m[5], n.m[6], n.m[8], n.m[9], n.m[10]};
            std::copy_n(n3, 9, out + 16);
        }
        if (!instanceVbo) glGenBuffers(1, &instanceVbo);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData.size() * sizeof(float)), instanceData.data(), GL_STREAM_DRAW);
        const GLsizei stride = kFloats * sizeof(float);
        for (int a = 0; a < 7; ++a) {
            const GLuint location = GLuint(kFirstInstanceAttribute + a);
            const int offset = a < 4 ? a * 4 : 16 + (a - 4) * 3;
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, a < 4 ? 4 : 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset * sizeof(float)));
            glVertexAttribDivisor(location, 1);
        }
        DrawElements(*items[0], count);
        // The mesh's vertex array stays as its plain draws expect it.
        for (int a = 0; a < 7; ++a) glDisableVertexAttribArray(GLuint(kFirstInstanceAttribute + a));
    }

    // Whether two draws differ only in where they are, so that one instanced call makes both:
    // the same mesh range and material (in the shadow pass, the same culling), nothing skinned.
    static bool InstancesTogether(const DrawItem& a, const DrawItem& b, bool shadowPass) {
        if (a.mesh != b.mesh || a.subMesh != b.subMesh || a.subMeshCount != b.subMeshCount || a.boneCount > 0 || b.boneCount > 0)
            return false;
        if (shadowPass) return (a.material->cull == Shader::Cull::Off) == (b.material->cull == Shader::Cull::Off);
        return a.material == b.material && a.sortingOrder == b.sortingOrder && a.receiveShadows == b.receiveShadows &&
               a.material->shader() && a.material->shader()->worldSpaceMergeable;
    }

    // Draws the list in order, runs of items that instance together in one call each.
    void DrawAll(const std::vector<const DrawItem*>& items, const Shader* overrideShader) {
        for (size_t i = 0; i < items.size();) {
            size_t end = i + 1;
            while (end < items.size() && InstancesTogether(*items[i], *items[end], overrideShader != nullptr)) ++end;
            DrawInstanced(&items[i], int(end - i), overrideShader);
            i = end;
        }
    }

    // A full-screen triangle with `shader` over the current viewport.
    void DrawFullScreen(const Shader& shader, const Material* material, const PropertyBlock& values) {
        const Shader::Program* p = shader.GetProgram(0);
        if (!p) return;
        UseProgram(*p);
        SetBlend(material ? material->blend : Shader::Blend::Off);
        SetDepth(false, false);
        SetCull(Shader::Cull::Off);
        if (material) {
            UploadMaterial(*p, *material, &values);
        } else {
            // A stand-in material of the shader itself, so its defaults apply.
            Material plain(std::shared_ptr<const Shader>(std::shared_ptr<const Shader>{}, &shader));
            UploadMaterial(*p, plain, &values);
            programs[p->id].material = nullptr;  // the stack material must not be mistaken for a later one
        }
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats->drawCalls;
    }
};

// ---------------------------------------------------------------------------------------------

struct RenderContext::Impl {
    RenderPipeline::Gpu& gpu;
    const Camera& camera;
    RenderTexture& cameraTarget;
    RenderTexture* current;
    int viewport[4];
    std::vector<RenderPass*> passes;
};

} // namespace engine
