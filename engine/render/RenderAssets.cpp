// Loaders of the render module's assets, registered with Resources by the render module:
// shaders (.glsl), textures (.png, .jpg), materials (.mat), meshes (.mesh) and render textures
// (.rendertexture, JSON: { "width": 256, "height": 256, "depth": 24, "antiAliasing": 1 }).
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Keeps what follows the last '/': "Textures/UI/Button" gives "Button", and a path without a slash
// comes back whole. Nothing else is trimmed, so a dot and what follows it would stay in the name.
std::string StemOf(const std::string& resourcePath) {
    size_t slash = resourcePath.find_last_of('/');
    return slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
}

// Handed to Shader::Parse as its way to fetch included text. A refused path, a file not found and
// a file that cannot be opened give nullopt, while an empty file gives an empty string.
std::optional<std::string> ReadShaderInclude(const std::string& name) {
    const std::string path = "Shaders/" + name;
    // The name is joined to the folder as it comes, so the joined path is checked before any
    // lookup on disk.
    if (!Resources::IsSafePath(path)) return std::nullopt;
    auto file = Resources::Locate(path, {""});
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// The loaders share one contract: on failure they log and return null, on success they set
// resourcePath while the asset is still mutable, since callers receive it as const.
void RegisterRenderAssetLoaders() {
    Resources::RegisterLoader<Shader>({".glsl"}, [](const ResourceFile& f) -> std::shared_ptr<const Shader> {
        std::string error;
        auto shader = Shader::Parse(f.ReadAll(), StemOf(f.resourcePath), f.file.string(), ReadShaderInclude, &error);
        if (!shader) {
            Log::Error("[Shader] " + error);
            return nullptr;
        }
        shader->resourcePath = f.resourcePath;
        return shader;
    });
    Resources::RegisterLoader<Texture>({".png", ".jpg"}, [](const ResourceFile& f) -> std::shared_ptr<const Texture> {
        std::string error;
        auto texture = Texture::Decode(f.ReadAll(), StemOf(f.resourcePath), &error);
        if (!texture) {
            // Texture::Decode is not given the file path as the other parsers are, so the path is
            // put into the message here.
            Log::Error("[Texture] " + f.file.string() + ": " + error);
            return nullptr;
        }
        texture->resourcePath = f.resourcePath;
        return texture;
    });
    Resources::RegisterLoader<Material>({".mat"}, [](const ResourceFile& f) -> std::shared_ptr<const Material> {
        std::string error;
        auto material = Material::Parse(f.ReadAll(), StemOf(f.resourcePath), f.file.string(), &error);
        if (!material) {
            Log::Error("[Material] " + error);
            return nullptr;
        }
        material->resourcePath = f.resourcePath;
        return material;
    });
    Resources::RegisterLoader<Mesh>({".mesh"}, [](const ResourceFile& f) -> std::shared_ptr<const Mesh> {
        std::string error;
        auto mesh = Mesh::Parse(f.ReadAll(), StemOf(f.resourcePath), f.file.string(), &error);
        if (!mesh) {
            Log::Error("[Mesh] " + error);
            return nullptr;
        }
        mesh->resourcePath = f.resourcePath;
        return mesh;
    });
    Resources::RegisterLoader<RenderTexture>({".rendertexture"}, [](const ResourceFile& f) -> std::shared_ptr<const RenderTexture> {
        // With exceptions switched off, malformed JSON yields a discarded value, which is tested
        // below.
        Json j = Json::parse(f.ReadAll(), nullptr, false);
        // A missing key succeeds with the fallback; a key that is present must hold a whole number
        // of at least 0, so 256.0, "256" and -1 are refused.
        auto number = [&](const char* key, int fallback, int& out) {
            if (!j.contains(key)) { out = fallback; return true; }
            if (!j[key].is_number_integer() || j[key].get<int>() < 0) return false;
            out = j[key].get<int>();
            return true;
        };
        int w = 0, h = 0, depth = 24, aa = 1;
        // The object tests come first because number() looks keys up in j. A missing width passes
        // number() as 0 and is then refused by w <= 0, which makes both sizes mandatory.
        if (j.is_discarded() || !j.is_object() || !number("width", 0, w) || !number("height", 0, h) || w <= 0 || h <= 0 ||
            !number("depth", 24, depth) || !number("antiAliasing", 1, aa)) {
            Log::Error("[RenderTexture] " + f.file.string() + ": expected { \"width\": W, \"height\": H } with positive whole sizes");
            return nullptr;
        }
        auto rt = std::make_shared<RenderTexture>(w, h, depth, aa);
        rt->name = StemOf(f.resourcePath);
        rt->resourcePath = f.resourcePath;
        return rt;
    });
}

} // namespace engine
