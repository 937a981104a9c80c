#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector4.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/PropertyBlock.h"

namespace engine {

class Texture;

/// A GPU program kept as one GLSL file under assets/Shaders/ ("Shaders/Lit.glsl"). The file holds
/// both stages: the engine compiles it twice, once with VERTEX and once with FRAGMENT defined,
/// after a version line for the GL in use (desktop GL 3.3 core or GL ES 3.0), so the text must stay
/// inside what GLSL ES 3.00 allows. Lines the engine reads before compiling:
///
///     #include "Common.glsl"                  // another file of Shaders/, pasted in place
///     #pragma queue Transparent               // Background, Geometry, AlphaTest, Transparent, Overlay or a number
///     #pragma blend Alpha                     // Off, Alpha, Additive, Premultiplied, Multiply
///     #pragma zwrite Off                      // On (default) or Off
///     #pragma ztest Off                       // On (default, less-or-equal) or Off
///     #pragma cull Off                        // Back (default), Front or Off
///     #pragma property _Color color 1 1 1 1   // a default: float F | color R G B A | vector X Y Z W | texture white
///
/// Uniforms named like material properties ("_Color", "_MainTex", "_SpotLightPositions[8]") take
/// the material's values, then the globals (SetGlobal...), then the defaults above. A texture
/// property "_MainTex" also fills "_MainTex_ST" (tiling xy, offset zw). The engine sets the
/// uniforms listed in Shader::Builtin. Variants: SKINNED is defined for skinned meshes; a shader
/// that samples "uShadowMap" also gets SHADOWS for draws that receive shadows while there are any,
/// and SOFT_SHADOWS with it when the quality settings ask for soft edges. INSTANCED places each
/// instance of one draw by its own matrices (shaders that are worldSpaceMergeable). UNTEXTURED is
/// defined for draws whose material has no main texture of its own (the white default) when the
/// shader reads it through MAIN_TEXTURE(uv) (Common.glsl): the look-up is skipped, not sampled white.
class Shader {
public:
    enum class Blend { Off, Alpha, Additive, Premultiplied, Multiply };
    enum class Cull { Back, Front, Off };
    /// Render queue numbers: lower queues draw first; from Transparent on, back to front.
    enum Queue : int { Background = 1000, Geometry = 2000, AlphaTest = 2450, Transparent = 3000, Overlay = 4000 };
    /// Variant bits.
    enum Variant : uint32_t { kSkinned = 1u << 0, kShadows = 1u << 1, kSoftShadows = 1u << 2, kInstanced = 1u << 3, kUntextured = 1u << 4 };

    /// Uniforms the engine sets for every draw.
    enum class Builtin {
        Model,         ///< mat4 uModel: object to world
        NormalMatrix,  ///< mat3 uNormalMatrix: inverse transpose of the model's 3x3
        ViewProj,      ///< mat4 uViewProj: world to clip
        View,          ///< mat4 uView: world to view (GL view space, looking along -z)
        CameraPos,     ///< vec3 uCameraPos: world position of the camera
        LightDir,      ///< vec3 uLightDir: unit direction toward the directional light
        LightColor,    ///< vec3 uLightColor: light colour times intensity (0 without a light)
        AmbientSky,    ///< vec3 uAmbientSky
        AmbientGround, ///< vec3 uAmbientGround
        ShadowMatrix,  ///< mat4 uShadowMatrix: world to shadow-map texture space (xy 0..1, z depth 0..1)
        ShadowParams,  ///< vec4 uShadowParams: strength, depth bias, 1 / map size, 1 when shadows are on
        ShadowMap,     ///< sampler2DShadow uShadowMap
        Bones,         ///< vec4 uBones[3 * kMaxGpuBones]: rows of the bone matrices (SKINNED)
        Time,          ///< vec4 uTime: time, time / 20, sin(time), delta time
        ScreenParams,  ///< vec4 uScreenParams: target width, height, 1 / width, 1 / height
        Count
    };
    /// Bones a skinned mesh may have for skinning on the GPU; more are skinned on the CPU.
    static constexpr int kMaxGpuBones = 64;

    std::string name;          ///< "Lit"
    std::string resourcePath;  ///< "Shaders/Lit"
    std::string file;          ///< the file it was read from
    int renderQueue = Geometry;
    Blend blend = Blend::Off;
    bool zWrite = true;
    bool zTest = true;
    Cull cull = Cull::Back;
    /// Values of properties a material does not set.
    PropertyBlock defaults;
    /// Samples the shadow map (has the SHADOWS variants).
    bool receivesShadows = false;
    /// Places vertices only through ObjectToWorld (Common.glsl) and reads nothing else of the
    /// object's space, so meshes drawn with it may be merged into one mesh in world space.
    bool worldSpaceMergeable = false;
    /// Reads "_MainTex" through MAIN_TEXTURE (has the UNTEXTURED variant).
    bool hasUntexturedVariant = false;
    /// Whether a shader alive now reads "_CameraOpaqueTexture"; the pipeline copies the opaque
    /// image only then.
    static bool AnyReadsOpaqueTexture();

    /// Reads a shader's text. `include` returns the text of an included file name, or nothing.
    /// On failure (bad pragma, missing include) returns null and sets `error` (naming the file).
    static std::shared_ptr<Shader> Parse(std::string_view text, std::string name, std::string file,
                                         const std::function<std::optional<std::string>(const std::string&)>& include,
                                         std::string* error);
    /// The shader "Shaders/<name>" from the resources, or null (logged) when there is none.
    static std::shared_ptr<const Shader> Find(std::string_view name);

    ~Shader();
    /// The GLSL text after includes, before the version line.
    const std::string& source() const { return _source; }

    // ---- property names ----
    /// The id of a property name; the same name always gives the same id. Thread-safe.
    static int PropertyToID(std::string_view name);
    static std::string IDToName(int id);

    // ---- global values, seen by every material that does not set its own ----
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalVector(std::string_view name, const Vector4& value);
    static void SetGlobalColor(std::string_view name, const Color& value);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<const Texture> texture);
    static void SetGlobalFloatArray(std::string_view name, std::span<const float> values);
    static void SetGlobalVectorArray(std::string_view name, std::span<const Vector4> values);
    static const PropertyBlock& globals();
    static void ClearGlobals();

    // ---- GPU side (the render module) ----
    struct Uniform {
        int propertyId = -1;     ///< material property, or -1 for a builtin or a tiling/offset value
        int stOfProperty = -1;   ///< for "<tex>_ST": the texture property id
        int location = -1;
        uint32_t type = 0;       ///< GL type enum
        int arraySize = 1;
        int textureUnit = -1;    ///< samplers: the unit bound to
    };
    struct Program {
        uint32_t id = 0;
        std::vector<Uniform> uniforms;            ///< material-facing uniforms
        int builtins[int(Builtin::Count)];        ///< locations, -1 when the shader does not use one
        int shadowUnit = -1;
    };
    /// The compiled program of a variant, compiling it first; null (logged once) when it does not
    /// compile or there is no GL context.
    const Program* GetProgram(uint32_t variant) const;

private:
    struct CompiledVariant {
        uint32_t variant;
        GpuName name;
        Program program;
        bool failed = false;
    };
    std::string _source;
    bool _readsOpaqueTexture = false;
    mutable std::vector<CompiledVariant> _variants;
};

} // namespace engine
