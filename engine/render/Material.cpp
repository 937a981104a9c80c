/*
 * Holds a shader together with property values and render state, makes the built-in materials, and
 * reads materials from JSON text. Taking a shader copies its render state into the material's own
 * fields, which may then be changed, while property values live in a separate block. Reads by name
 * go through Lookup, which tries that block first and the shader's defaults second. Parse works in
 * the same order: the shader, then render state overrides, then values, stopping at the first
 * problem.
 */
#include "engine/render/Material.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// A soft round sprite: full alpha in the middle falling smoothly to zero at the rim.
std::shared_ptr<const Texture> SoftDot() {
    static const std::shared_ptr<const Texture> dot = [] {
        const int size = 64;
        auto t = std::make_shared<Texture>(size, size, Texture::Format::RGBA32, true);
        t->name = "SoftDot";
        t->wrapMode = Texture::WrapMode::Clamp;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Pixel centres are mapped to -1..1, so r is 0 in the middle and 1 at the rim; the
                // corners lie beyond 1 and clamp to alpha 0.
                float dx = (float(x) + 0.5f) / size * 2 - 1, dy = (float(y) + 0.5f) / size * 2 - 1;
                float r = std::sqrt(dx * dx + dy * dy);
                float a = Mathf::Clamp01(1 - r);
                // Smoothstep flattens the fall-off at both ends: 0.5 stays 0.5 and is stored as
                // 128, while 0.25 drops to about 0.16.
                a = a * a * (3 - 2 * a);
                t->SetPixel(x, y, Color32(255, 255, 255, uint8_t(a * 255 + 0.5f)));
            }
        t->Apply();
        return t;
    }();
    return dot;
}

// Matches the exact spelling, case included, and leaves `out` untouched when nothing matches.
bool ReadBlend(const std::string& v, Shader::Blend& out) {
    static const std::pair<const char*, Shader::Blend> modes[] = {{"Off", Shader::Blend::Off}, {"Alpha", Shader::Blend::Alpha},
                                                                 {"Additive", Shader::Blend::Additive},
                                                                 {"Premultiplied", Shader::Blend::Premultiplied},
                                                                 {"Multiply", Shader::Blend::Multiply}};
    for (auto& [n, m] : modes)
        if (v == n) { out = m; return true; }
    return false;
}

} // namespace

Material::Material(std::shared_ptr<const Shader> shader) { SetShader(std::move(shader)); }

// Overwrites all five render state fields, so changes to them must come after this call. A null
// shader leaves them as they were.
void Material::SetShader(std::shared_ptr<const Shader> shader) {
    _shader = std::move(shader);
    if (!_shader) return;
    renderQueue = _shader->renderQueue;
    blend = _shader->blend;
    zWrite = _shader->zWrite;
    zTest = _shader->zTest;
    cull = _shader->cull;
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    auto shader = Shader::Find(shaderName);
    if (!shader) return nullptr;
    auto material = std::make_shared<Material>(shader);
    material->name = std::string(shaderName);
    return material;
}

// Makes each built-in material on first request and hands the same const object to later callers.
// If the shader was not found the slot stays null, so the next request tries again.
std::shared_ptr<const Material> Material::GetDefault(Default which) {
    // One slot per Default value, indexed by the enum; adding a value needs a larger array.
    static std::shared_ptr<const Material> cache[5];
    auto& slot = cache[int(which)];
    if (slot) return slot;
    std::shared_ptr<Material> m;
    switch (which) {
    case Default::Lit: m = Create("Lit"); break;
    case Default::Unlit: m = Create("Unlit"); break;
    case Default::VertexColor: m = Create("VertexColor"); break;
    case Default::Particle:
    case Default::ParticleAdditive:
        m = Create("Particles");
        if (m) {
            m->SetMainTexture(SoftDot());
            // The two particle kinds are separate Material objects, so this blend change does not
            // reach the alpha-blended one.
            if (which == Default::ParticleAdditive) m->blend = Shader::Blend::Additive;
        }
        break;
    }
    if (m) m->name = "Default-" + m->name;
    slot = m;
    return slot;
}

// The first entry found is returned whole, so the material's own entry hides the shader's default
// for that id. The pointer refers to an entry held by the property block or the shader; use it at
// once and do not keep it across a change to either.
const PropertyBlock::Entry* Material::Lookup(std::string_view name) const {
    int id = Shader::PropertyToID(name);
    if (auto* e = _properties.Find(id)) return e;
    if (_shader)
        if (auto* e = _shader->defaults.Find(id)) return e;
    return nullptr;
}

// Reads the x of the same four-component value that GetColor and GetVector return in full.
float Material::GetFloat(std::string_view name) const {
    auto* e = Lookup(name);
    return e ? e->value.x : 0.0f;
}
Color Material::GetColor(std::string_view name) const {
    auto* e = Lookup(name);
    return e ? Color(e->value) : Color();
}
Vector4 Material::GetVector(std::string_view name) const {
    auto* e = Lookup(name);
    return e ? e->value : Vector4();
}
std::shared_ptr<const Texture> Material::GetTexture(std::string_view name) const {
    auto* e = Lookup(name);
    return e ? e->texture : nullptr;
}
std::vector<float> Material::GetFloatArray(std::string_view name) const {
    auto* e = Lookup(name);
    return e ? e->floats : std::vector<float>{};
}
std::vector<Vector4> Material::GetVectorArray(std::string_view name) const {
    auto* e = Lookup(name);
    return e ? e->vectors : std::vector<Vector4>{};
}
// textureST holds the scale in x, y and the offset in z, w. Without an entry the scale is 1, 1 and
// the offset 0, 0, which leaves texture coordinates unchanged.
Vector2 Material::GetTextureScale(std::string_view name) const {
    auto* e = Lookup(name);
    return e ? Vector2{e->textureST.x, e->textureST.y} : Vector2{1, 1};
}
Vector2 Material::GetTextureOffset(std::string_view name) const {
    auto* e = Lookup(name);
    return e ? Vector2{e->textureST.z, e->textureST.w} : Vector2{0, 0};
}
bool Material::HasProperty(std::string_view name) const { return Lookup(name) != nullptr; }

void Material::SetColorArray(std::string_view name, std::span<const Color> values) {
    std::vector<Vector4> v;
    v.reserve(values.size());
    for (const Color& c : values) v.emplace_back(c.r, c.g, c.b, c.a);
    SetVectorArray(name, v);
}

// Scale and offset are written together, so the offset in force is read first and written back.
// The read must come before SetTexture, which can give the material its own entry and so hide the
// shader's default offset from Lookup.
void Material::SetTextureScale(std::string_view name, Vector2 scale) {
    Vector2 offset = GetTextureOffset(name);
    int id = Shader::PropertyToID(name);
    // A material without its own entry first takes over the texture it currently shows; otherwise
    // the new entry would hide the shader's default texture.
    if (!_properties.Has(id)) _properties.SetTexture(id, GetTexture(name));
    _properties.SetTextureScaleOffset(id, {scale.x, scale.y, offset.x, offset.y});
}

// Mirrors SetTextureScale: the scale in force is read first and written back beside the new
// offset.
void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
    Vector2 scale = GetTextureScale(name);
    int id = Shader::PropertyToID(name);
    if (!_properties.Has(id)) _properties.SetTexture(id, GetTexture(name));
    _properties.SetTextureScaleOffset(id, {scale.x, scale.y, offset.x, offset.y});
}

// The material is built locally and returned only after the last section passes, so a failure
// never hands out a half-filled one. Messages join file, place and problem, as in "wood.mat:
// /cull: expected Back, Front or Off".
std::shared_ptr<Material> Material::Parse(std::string_view text, std::string name, const std::string& file, std::string* error) {
    auto fail = [&](const std::string& where, const std::string& problem) -> std::shared_ptr<Material> {
        if (error) *error = file + ": " + where + ": " + problem;
        return nullptr;
    };
    // The false argument makes the parser return a discarded value instead of throwing.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("/", "not valid JSON");
    if (!j.is_object()) return fail("/", "expected an object");
    if (!j.contains("shader") || !j["shader"].is_string()) return fail("/shader", "a material needs the name of its shader");
    auto shader = Resources::Load<Shader>("Shaders/" + j["shader"].get<std::string>());
    if (!shader) return fail("/shader", "no shader \"" + j["shader"].get<std::string>() + "\"");
    // The constructor takes over the shader's render state, so members read below override it and
    // absent ones keep the shader's setting.
    auto m = std::make_shared<Material>(shader);
    m->name = std::move(name);

    static const char* const known[] = {"shader", "renderQueue", "blend", "zWrite", "zTest", "cull", "floats", "colors",
                                        "vectors", "textures", "floatArrays", "vectorArrays"};
    // Unknown top-level names are rejected so that a misspelling such as "color" is reported
    // instead of silently ignored. Property names inside the sections are not checked against the
    // shader.
    for (auto& [key, value] : j.items()) {
        if (std::find(std::begin(known), std::end(known), key) == std::end(known)) return fail("/" + key, "unknown member");
        (void)value;
    }
    if (j.contains("renderQueue")) {
        if (!j["renderQueue"].is_number_integer()) return fail("/renderQueue", "expected a whole number");
        m->renderQueue = j["renderQueue"].get<int>();
    }
    if (j.contains("blend")) {
        if (!j["blend"].is_string() || !ReadBlend(j["blend"].get<std::string>(), m->blend))
            return fail("/blend", "expected Off, Alpha, Additive, Premultiplied or Multiply");
    }
    for (const char* flag : {"zWrite", "zTest"}) {
        if (!j.contains(flag)) continue;
        if (!j[flag].is_boolean()) return fail(std::string("/") + flag, "expected true or false");
        (std::string(flag) == "zWrite" ? m->zWrite : m->zTest) = j[flag].get<bool>();
    }
    if (j.contains("cull")) {
        std::string c = j["cull"].is_string() ? j["cull"].get<std::string>() : "";
        if (c == "Back") m->cull = Shader::Cull::Back;
        else if (c == "Front") m->cull = Shader::Cull::Front;
        else if (c == "Off") m->cull = Shader::Cull::Off;
        else return fail("/cull", "expected Back, Front or Off");
    }

    // Returns a pointer into j, not a copy, so j must stay alive and unchanged while the sections
    // are read.
    auto section = [&](const char* key) -> const Json* {
        if (!j.contains(key)) return nullptr;
        return &j[key];
    };
    ReadContext ctx;
    ctx.file = file;
    if (auto* floats = section("floats")) {
        if (!floats->is_object()) return fail("/floats", "expected an object of numbers");
        for (auto& [k, v] : floats->items()) {
            if (!v.is_number()) return fail("/floats/" + k, "expected a number, got " + DescribeJson(v));
            m->SetFloat(k, v.get<float>());
        }
    }
    if (auto* colors = section("colors")) {
        if (!colors->is_object()) return fail("/colors", "expected an object of colours");
        for (auto& [k, v] : colors->items()) {
            Color c;
            ctx.jsonPath = "/colors/" + k;
            if (!FieldCodec<Color>::Read(v, c, ctx)) {
                // Relies on a failed read having added an entry to ctx.errors. The first entry is
                // the right one, because parsing ends at the first failed read.
                if (error) *error = ctx.errors.front();
                return nullptr;
            }
            m->SetColor(k, c);
        }
    }
    if (auto* vectors = section("vectors")) {
        if (!vectors->is_object()) return fail("/vectors", "expected an object of vectors");
        for (auto& [k, v] : vectors->items()) {
            // Starts at zero, so a component that ReadFloats does not write is 0 in the stored
            // vector.
            float f[4] = {0, 0, 0, 0};
            ctx.jsonPath = "/vectors/" + k;
            if (!ReadFloats(v, f, 2, 4, ctx, "[x, y, z, w]")) {
                if (error) *error = ctx.errors.front();
                return nullptr;
            }
            m->SetVector(k, {f[0], f[1], f[2], f[3]});
        }
    }
    if (auto* textures = section("textures")) {
        if (!textures->is_object()) return fail("/textures", "expected an object of texture paths");
        for (auto& [k, v] : textures->items()) {
            // null is a valid value meaning no texture, whereas a path that does not load is an
            // error.
            if (v.is_null()) { m->SetTexture(k, nullptr); continue; }
            if (!v.is_string()) return fail("/textures/" + k, "expected a resource path, got " + DescribeJson(v));
            auto texture = Resources::Load<Texture>(v.get<std::string>());
            if (!texture) return fail("/textures/" + k, "no texture \"" + v.get<std::string>() + "\"");
            m->SetTexture(k, texture);
        }
    }
    if (auto* arrays = section("floatArrays")) {
        if (!arrays->is_object()) return fail("/floatArrays", "expected an object of number lists");
        for (auto& [k, v] : arrays->items()) {
            std::vector<float> values;
            if (!v.is_array()) return fail("/floatArrays/" + k, "expected a list of numbers");
            for (auto& e : v) {
                if (!e.is_number()) return fail("/floatArrays/" + k, "expected a list of numbers");
                values.push_back(e.get<float>());
            }
            m->SetFloatArray(k, values);
        }
    }
    if (auto* arrays = section("vectorArrays")) {
        if (!arrays->is_object()) return fail("/vectorArrays", "expected an object of vector lists");
        for (auto& [k, v] : arrays->items()) {
            if (!v.is_array()) return fail("/vectorArrays/" + k, "expected a list of vectors");
            std::vector<Vector4> values;
            for (size_t i = 0; i < v.size(); ++i) {
                float f[4] = {0, 0, 0, 0};
                // The element's position goes into the path, so the second vector of "_Points" is
                // reported at /vectorArrays/_Points/1.
                ctx.jsonPath = "/vectorArrays/" + k + "/" + std::to_string(i);
                if (!ReadFloats(v[i], f, 2, 4, ctx, "[x, y, z, w]")) {
                    if (error) *error = ctx.errors.front();
                    return nullptr;
                }
                values.emplace_back(f[0], f[1], f[2], f[3]);
            }
            m->SetVectorArray(k, values);
        }
    }
    return m;
}

// The name and resource path do not count, since they do not affect drawing. Shaders are compared
// by pointer, and the property comparison comes last, after the cheaper fields.
bool Material::DrawsLike(const Material& other) const {
    if (this == &other) return true;
    return _shader == other._shader && renderQueue == other.renderQueue && blend == other.blend && zWrite == other.zWrite &&
           zTest == other.zTest && cull == other.cull && _properties.SameValues(other._properties);
}

} // namespace engine
