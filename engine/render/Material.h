#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

/// A shader with its property values and render state. Renderers draw with materials held as
/// std::shared_ptr<const Material> (assets and shared copies); a renderer's own copy, made by
/// Renderer::material(), is mutable. Materials are also read from ".mat" files (JSON):
///
///     { "shader": "Lit", "renderQueue": 3000, "blend": "Alpha", "zWrite": false, "cull": "Off",
///       "colors": { "_Color": [1, 0.5, 0.2, 1] }, "floats": { "_Glossiness": 0.4 },
///       "vectors": { "_Wind": [1, 0, 0, 0] }, "textures": { "_MainTex": "Player/OriginalTexture" },
///       "floatArrays": { "_Weights": [0.2, 0.8] }, "vectorArrays": { "_Points": [[0, 1, 0, 0]] } }
class Material {
public:
    std::string name;
    std::string resourcePath;  ///< set for materials loaded from a file
    /// Draw order (Shader::Queue numbers); taken from the shader, may be changed per material.
    int renderQueue = Shader::Geometry;
    Shader::Blend blend = Shader::Blend::Off;
    bool zWrite = true;
    bool zTest = true;
    Shader::Cull cull = Shader::Cull::Back;

    /// A material of `shader` with its render state and no values of its own.
    explicit Material(std::shared_ptr<const Shader> shader);
    /// A copy of every value (textures are shared, not copied).
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    /// A new material of the shader "Shaders/<shaderName>"; null (logged) without that shader.
    static std::shared_ptr<Material> Create(std::string_view shaderName);
    /// Reads a ".mat" file's text; null with `error` set (naming `file`) when it is malformed.
    static std::shared_ptr<Material> Parse(std::string_view text, std::string name, const std::string& file, std::string* error);

    /// Built-in materials every scene can use without assets of its own.
    enum class Default {
        Lit,          ///< white, lit, shadowed
        Unlit,        ///< white, no lighting
        VertexColor,  ///< unlit, colour from the mesh's vertex colours (lines)
        Particle,     ///< alpha-blended soft round sprite
        ParticleAdditive,  ///< additive soft round sprite (fire, sparks)
    };
    static std::shared_ptr<const Material> GetDefault(Default which);

    const std::shared_ptr<const Shader>& shader() const { return _shader; }
    /// Changes the shader and takes its render state; the values stay.
    void SetShader(std::shared_ptr<const Shader> shader);

    // ---- values by name (ids from Shader::PropertyToID are faster in per-frame code) ----
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetInt(std::string_view name, int value) { SetFloat(name, float(value)); }
    void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }
    void SetVector(std::string_view name, const Vector4& value) { SetVector(Shader::PropertyToID(name), value); }
    void SetTexture(std::string_view name, std::shared_ptr<const Texture> texture) {
        SetTexture(Shader::PropertyToID(name), std::move(texture));
    }
    void SetFloatArray(std::string_view name, std::span<const float> values) { SetFloatArray(Shader::PropertyToID(name), values); }
    void SetVectorArray(std::string_view name, std::span<const Vector4> values) { SetVectorArray(Shader::PropertyToID(name), values); }
    /// Colours are stored as vectors (r, g, b, a).
    void SetColorArray(std::string_view name, std::span<const Color> values);
    /// Tiling of a texture property (xy scale).
    void SetTextureScale(std::string_view name, Vector2 scale);
    void SetTextureOffset(std::string_view name, Vector2 offset);

    void SetFloat(int id, float value) { _properties.SetFloat(id, value); }
    void SetColor(int id, const Color& value) { _properties.SetColor(id, value); }
    void SetVector(int id, const Vector4& value) { _properties.SetVector(id, value); }
    void SetTexture(int id, std::shared_ptr<const Texture> texture) { _properties.SetTexture(id, std::move(texture)); }
    void SetFloatArray(int id, std::span<const float> values) { _properties.SetFloatArray(id, values); }
    void SetVectorArray(int id, std::span<const Vector4> values) { _properties.SetVectorArray(id, values); }

    /// The material's value, else the shader's default, else 0 (black, null).
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const { return int(GetFloat(name)); }
    Color GetColor(std::string_view name) const;
    Vector4 GetVector(std::string_view name) const;
    std::shared_ptr<const Texture> GetTexture(std::string_view name) const;
    std::vector<float> GetFloatArray(std::string_view name) const;
    std::vector<Vector4> GetVectorArray(std::string_view name) const;
    Vector2 GetTextureScale(std::string_view name) const;
    Vector2 GetTextureOffset(std::string_view name) const;
    /// Whether the material or its shader's defaults have a value of that name.
    bool HasProperty(std::string_view name) const;

    /// "_Color".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }
    /// "_MainTex".
    std::shared_ptr<const Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<const Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    /// Whether drawing with `other` gives the same pixels: the same shader, render state and
    /// values. Draws of such materials may be merged.
    bool DrawsLike(const Material& other) const;
    /// Drawn after the opaque queue, back to front (Shader::Transparent and above).
    bool isTransparent() const { return renderQueue >= Shader::Transparent; }

    /// The material's own values (not the shader defaults).
    const PropertyBlock& properties() const { return _properties; }
    /// Copies every value of `other` over this material's.
    void CopyPropertiesFrom(const Material& other) { _properties = other._properties; }

private:
    const PropertyBlock::Entry* Lookup(std::string_view name) const;

    std::shared_ptr<const Shader> _shader;
    PropertyBlock _properties;
};

} // namespace engine
