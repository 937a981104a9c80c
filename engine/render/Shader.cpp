#include "engine/render/Shader.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// The two containers are inverses: names[i] is the text whose id is i. Entries are never removed
// or reordered, because ids are held elsewhere for the life of the process.
struct PropertyNames {
    std::mutex mutex;  // materials are parsed on loader threads too
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

// Never destroyed: materials held by other statics look names up while the program exits.
PropertyNames& Names() {
    static PropertyNames* names = new PropertyNames();
    return *names;
}

// Number of living shaders whose text mentions _CameraOpaqueTexture. Parse raises it and the
// destructor lowers it, both guided by _readsOpaqueTexture, so the two must stay paired.
std::atomic<int> opaqueTextureReaders{0};

PropertyBlock& Globals() {
    static PropertyBlock* globals = new PropertyBlock();
    return *globals;
}

// The order must match Shader::Builtin, since GetProgram uses the position here as the enum value:
// "uShadowMap" is at index 11, which is Builtin::ShadowMap. A new enumerator needs its name at the
// same place; one left out would leave a null pointer at the end of the array for the name search
// to trip over.
const char* const kBuiltinNames[int(Shader::Builtin::Count)] = {
    "uModel", "uNormalMatrix", "uViewProj", "uView", "uCameraPos", "uLightDir", "uLightColor", "uAmbientSky",
    "uAmbientGround", "uShadowMatrix", "uShadowParams", "uShadowMap", "uBones", "uTime", "uScreenParams"};

// '\r' counts as blank because getline splits on '\n' alone, so files with CRLF endings leave it
// on each line. A line of blanks gives an empty string.
std::string Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Succeeds only when exactly `count` words follow `first` and each is a number to its last
// character: "1.0f" fails because stof uses 3 of its 4 characters. stof throws on non-numbers and
// out-of-range values, hence the catch. On failure `out` may already be partly written.
bool ParseFloats(const std::vector<std::string>& words, size_t first, size_t count, float* out) {
    if (words.size() != first + count) return false;
    for (size_t i = 0; i < count; ++i) {
        try {
            size_t used = 0;
            out[i] = std::stof(words[first + i], &used);
            if (used != words[first + i].size()) return false;
        } catch (...) {
            return false;
        }
    }
    return true;
}

// Applies one "#pragma" line; returns the problem, or empty when it was fine.
std::string ApplyPragma(Shader& shader, const std::vector<std::string>& w) {
    if (w.size() < 3) return "incomplete #pragma";
    const std::string& key = w[1];
    const std::string& v = w[2];
    if (key == "queue") {
        static const std::pair<const char*, int> queues[] = {{"Background", Shader::Background}, {"Geometry", Shader::Geometry},
                                                            {"AlphaTest", Shader::AlphaTest}, {"Transparent", Shader::Transparent},
                                                            {"Overlay", Shader::Overlay}};
        for (auto& [n, q] : queues)
            if (v == n) { shader.renderQueue = q; return {}; }
        float number = 0;
        if (ParseFloats(w, 2, 1, &number)) { shader.renderQueue = int(number); return {}; }
        return "unknown queue \"" + v + "\"";
    }
    if (key == "blend") {
        static const std::pair<const char*, Shader::Blend> modes[] = {{"Off", Shader::Blend::Off}, {"Alpha", Shader::Blend::Alpha},
                                                                     {"Additive", Shader::Blend::Additive},
                                                                     {"Premultiplied", Shader::Blend::Premultiplied},
                                                                     {"Multiply", Shader::Blend::Multiply}};
        for (auto& [n, m] : modes)
            if (v == n) { shader.blend = m; return {}; }
        return "unknown blend mode \"" + v + "\"";
    }
    if (key == "zwrite" || key == "ztest") {
        if (v != "On" && v != "Off") return "#pragma " + key + " takes On or Off";
        (key == "zwrite" ? shader.zWrite : shader.zTest) = v == "On";
        return {};
    }
    if (key == "cull") {
        if (v == "Back") shader.cull = Shader::Cull::Back;
        else if (v == "Front") shader.cull = Shader::Cull::Front;
        else if (v == "Off") shader.cull = Shader::Cull::Off;
        else return "unknown cull mode \"" + v + "\"";
        return {};
    }
    if (key == "property") {
        if (w.size() < 4) return "#pragma property needs a name, a type and a value";
        const int id = Shader::PropertyToID(w[2]);
        const std::string& type = w[3];
        float f[4] = {0, 0, 0, 0};
        if (type == "float" && ParseFloats(w, 4, 1, f)) shader.defaults.SetFloat(id, f[0]);
        else if ((type == "color" || type == "vector") && ParseFloats(w, 4, 4, f)) shader.defaults.SetVector(id, {f[0], f[1], f[2], f[3]});
        else if (type == "texture" && w.size() == 5 && w[4] == "white") shader.defaults.SetTexture(id, Texture::white());
        else return "bad default for property \"" + w[2] + "\"";
        return {};
    }
    return "unknown #pragma \"" + key + "\"";
}

// The include that places vertices (ObjectToWorld); any other use of these names reads the
// object's own space.
const char* const kCommonFile = "Common.glsl";
// A plain substring search, so a longer identifier or a GLSL comment containing one of these names
// counts too. Such a match costs the shader its merging but cannot make it merge wrongly.
bool ReadsObjectSpace(const std::string& line) {
    for (const char* name : {"uModel", "uNormalMatrix", "aPosition", "aNormal", "aTangent"})
        if (line.find(name) != std::string::npos) return true;
    return false;
}

bool Expand(std::string_view text, const std::string& file, Shader& shader,
            const std::function<std::optional<std::string>(const std::string&)>& include, int depth, std::string& out,
            std::string* error) {
    // Also ends files that include each other in a circle. The main file is depth 0, so eight
    // nested levels pass and the ninth fails.
    if (depth > 8) {
        if (error) *error = file + ": includes nest too deep";
        return false;
    }
    std::istringstream in{std::string(text)};
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::string trimmed = Trim(line);
        if (trimmed.rfind("#include", 0) == 0) {
            size_t open = trimmed.find('"'), close = trimmed.rfind('"');
            // With a single quote on the line, both searches find the same position, so there is
            // no name between them.
            if (open == std::string::npos || close == open) {
                if (error) *error = file + ":" + std::to_string(lineNumber) + ": #include needs a quoted file name";
                return false;
            }
            std::string name = trimmed.substr(open + 1, close - open - 1);
            // An empty `include` function is allowed; any #include then fails as not found instead
            // of throwing bad_function_call.
            auto included = include ? include(name) : std::nullopt;
            if (!included) {
                if (error) *error = file + ":" + std::to_string(lineNumber) + ": cannot include \"" + name + "\"";
                return false;
            }
            if (!Expand(*included, name, shader, include, depth + 1, out, error)) return false;
            out += '\n';
            continue;
        }
        if (trimmed.rfind("#pragma", 0) == 0) {
            std::string problem = ApplyPragma(shader, Words(trimmed));
            if (!problem.empty()) {
                if (error) *error = file + ":" + std::to_string(lineNumber) + ": " + problem;
                return false;
            }
            out += '\n';  // keeps line numbers of compiler messages right
            continue;
        }
        // Common.glsl is exempt because ObjectToWorld itself has to read these names. The flag is
        // only ever cleared here, so one such line anywhere in the expanded text settles it.
        if (file != kCommonFile && ReadsObjectSpace(line)) shader.worldSpaceMergeable = false;
        out += line;
        out += '\n';
    }
    return true;
}

// Returns a shader object the caller must delete, or 0 with the driver's message in `log`. `log`
// is untouched on success.
GLuint CompileStage(GLenum stage, const std::string& text, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // GL's length includes the terminating null and may be 0 when the driver has no message;
        // the minimum of 1 keeps the buffer from being empty.
        log.assign(size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(s, length, nullptr, log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Whether `source` calls a macro anywhere but on the line that defines it.
bool UsesMacro(const std::string& source, std::string_view call) {
    for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + call.size())) {
        const size_t lineStart = source.rfind('\n', at) + 1;  // npos + 1 is 0
        // Looks at the text between the start of the line and the match. For "#define
        // MAIN_TEXTURE(uv) ..." that is "#define", so the match is passed over; for "vec4 c =
        // MAIN_TEXTURE(uv);" it is "vec4 c =", which is a use. Without this, including the macro's
        // definition would be enough to count as using it.
        if (Trim(source.substr(lineStart, at - lineStart)).rfind("#define", 0) != 0) return true;
    }
    return false;
}

// #version has to come first in GLSL, so everything else follows it. The ES text also gives
// sampler2DShadow a precision, since ES has no default for it. The closing #line restarts the
// numbering, so the lines added here do not shift the ones in compiler messages.
std::string Preamble(GLenum stage, uint32_t variant) {
    std::string p = epoxy_is_desktop_gl() ? "#version 330 core\n"
                                          : "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    p += stage == GL_VERTEX_SHADER ? "#define VERTEX\n" : "#define FRAGMENT\n";
    if (variant & Shader::kSkinned) p += "#define SKINNED\n";
    if (variant & Shader::kShadows) p += "#define SHADOWS\n";
    if (variant & Shader::kSoftShadows) p += "#define SOFT_SHADOWS\n";
    if (variant & Shader::kInstanced) p += "#define INSTANCED\n";
    if (variant & Shader::kUntextured) p += "#define UNTEXTURED\n";
    p += "#define MAX_BONES " + std::to_string(Shader::kMaxGpuBones) + "\n";
    p += "#line 1\n";
    return p;
}

} // namespace

std::shared_ptr<Shader> Shader::Parse(std::string_view text, std::string name, std::string file,
                                      const std::function<std::optional<std::string>(const std::string&)>& include,
                                      std::string* error) {
    auto shader = std::make_shared<Shader>();
    shader->name = std::move(name);
    shader->file = file;
    shader->worldSpaceMergeable = true;  // until a line says otherwise
    if (!Expand(text, file, *shader, include, 0, shader->_source, error)) return nullptr;
    // Expand can only rule merging out, so a shader that never mentions ObjectToWorld( still needs
    // to be excluded here.
    if (shader->_source.find("ObjectToWorld(") == std::string::npos) shader->worldSpaceMergeable = false;
    // The search runs on the text before any Preamble is added, so the defines written there
    // cannot satisfy it.
    if (shader->_source.find("VERTEX") == std::string::npos || shader->_source.find("FRAGMENT") == std::string::npos) {
        if (error) *error = file + ": a shader needs both a VERTEX and a FRAGMENT section";
        return nullptr;
    }
    shader->receivesShadows = shader->_source.find("uShadowMap") != std::string::npos;
    shader->hasUntexturedVariant = UsesMacro(shader->_source, "MAIN_TEXTURE(");
    shader->_readsOpaqueTexture = shader->_source.find("_CameraOpaqueTexture") != std::string::npos;
    // Counted only after the last check that can fail. A shader rejected earlier still has
    // _readsOpaqueTexture false, so its destructor does not lower the count.
    if (shader->_readsOpaqueTexture) ++opaqueTextureReaders;
    return shader;
}

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
    auto shader = Resources::Load<Shader>("Shaders/" + std::string(name));
    if (!shader) Log::Error("[Shader.Find] no shader \"" + std::string(name) + "\" under Shaders/");
    return shader;
}

bool Shader::AnyReadsOpaqueTexture() { return opaqueTextureReaders > 0; }

Shader::~Shader() {
    if (_readsOpaqueTexture) --opaqueTextureReaders;
    // Programs from an earlier GL context are skipped: their numbers may by now belong to other
    // objects in the current one. Deleting the live ones needs the GL context current on the
    // thread that drops the last reference.
    for (auto& v : _variants)
        if (v.name.live()) glDeleteProgram(v.name.id);
}

// A new name takes the current size of `names` as its id, so ids run 0, 1, 2 and so on without
// gaps. The lock covers both the search and the insertion; otherwise two threads could give one
// name two ids.
int Shader::PropertyToID(std::string_view name) {
    PropertyNames& n = Names();
    std::lock_guard lock(n.mutex);
    auto found = n.ids.find(std::string(name));
    if (found != n.ids.end()) return found->second;
    int id = int(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

// Returns a copy, because a reference into `names` could dangle once another thread adds a name
// and the vector grows. An id never handed out gives an empty string.
std::string Shader::IDToName(int id) {
    PropertyNames& n = Names();
    std::lock_guard lock(n.mutex);
    return id >= 0 && size_t(id) < n.names.size() ? n.names[size_t(id)] : std::string();
}

// The setters from here on register the name if it is new, so a global may be set before any
// shader or material mentions it. Each call takes the lock and looks the name up.
void Shader::SetGlobalFloat(std::string_view name, float value) { Globals().SetFloat(PropertyToID(name), value); }
void Shader::SetGlobalVector(std::string_view name, const Vector4& value) { Globals().SetVector(PropertyToID(name), value); }
void Shader::SetGlobalColor(std::string_view name, const Color& value) { Globals().SetColor(PropertyToID(name), value); }
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<const Texture> texture) {
    Globals().SetTexture(PropertyToID(name), std::move(texture));
}
void Shader::SetGlobalFloatArray(std::string_view name, std::span<const float> values) {
    Globals().SetFloatArray(PropertyToID(name), values);
}
void Shader::SetGlobalVectorArray(std::string_view name, std::span<const Vector4> values) {
    Globals().SetVectorArray(PropertyToID(name), values);
}
const PropertyBlock& Shader::globals() { return Globals(); }
void Shader::ClearGlobals() { Globals().Clear(); }

// The result points into _variants. Asking this shader for a variant it has not met yet can grow
// that vector and move the programs, so fetch the pointer again after such a call instead of
// keeping it.
const Shader::Program* Shader::GetProgram(uint32_t variant) const {
    if (!GraphicsDevice::available()) return nullptr;
    for (auto& v : _variants) {
        if (v.variant != variant) continue;
        // Tested before the context check, so a variant that failed stays failed even in a new
        // context and its error is logged once.
        if (v.failed) return nullptr;
        if (v.name.live()) return &v.program;
        v.name = {};  // made in an earlier context: compile again
        break;
    }
    // Reuses the entry whose context is gone, or adds one. The reference `cv` stays valid to the
    // end because nothing below inserts into _variants.
    auto it = std::find_if(_variants.begin(), _variants.end(), [&](const CompiledVariant& v) { return v.variant == variant; });
    if (it == _variants.end()) it = _variants.insert(_variants.end(), CompiledVariant{variant, {}, {}, false});
    CompiledVariant& cv = *it;

    std::string variantName;
    // Builds the suffix for error messages: variant 3 (kSkinned and kShadows) gives " (SKINNED
    // SHADOWS)", and variant 0 gives nothing.
    for (auto [bit, define] : {std::pair{kSkinned, "SKINNED"}, std::pair{kShadows, "SHADOWS"}, std::pair{kSoftShadows, "SOFT_SHADOWS"},
                                  std::pair{kInstanced, "INSTANCED"}, std::pair{kUntextured, "UNTEXTURED"}})
        if (variant & bit) variantName.append(variantName.empty() ? " (" : " ").append(define);
    if (!variantName.empty()) variantName += ')';
    std::string log;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, Preamble(GL_VERTEX_SHADER, variant) + _source, log);
    if (!vs) {
        Log::Error("[Shader] " + file + variantName + ": the vertex stage does not compile:\n" + log);
        cv.failed = true;
        return nullptr;
    }
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, Preamble(GL_FRAGMENT_SHADER, variant) + _source, log);
    if (!fs) {
        glDeleteShader(vs);
        Log::Error("[Shader] " + file + variantName + ": the fragment stage does not compile:\n" + log);
        cv.failed = true;
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps attached shaders until their program is deleted, so both can be released now,
    // whether or not linking worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        log.assign(size_t(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        Log::Error("[Shader] " + file + variantName + ": the program does not link:\n" + log);
        cv.failed = true;
        return nullptr;
    }

    Program p;
    p.id = program;
    // `builtins` has no initialiser in Program, and 0 is a valid uniform location, so each slot
    // must start as -1 to mean "not used".
    std::fill(std::begin(p.builtins), std::end(p.builtins), -1);
    // glUniform1i below writes to the program in use, so this one has to be bound before the
    // sampler units are set.
    glUseProgram(program);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char nameBuffer[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof(nameBuffer), &length, &size, &type, nameBuffer);
        std::string uniformName(nameBuffer, size_t(length));
        // GL reports an array by its first element: "_SpotLightPositions[0]" becomes
        // "_SpotLightPositions", the name properties and kBuiltinNames use. The number of elements
        // is kept in arraySize.
        if (uniformName.size() > 3 && uniformName.ends_with("[0]")) uniformName.resize(uniformName.size() - 3);
        GLint location = glGetUniformLocation(program, uniformName.c_str());
        if (location < 0) continue;  // a member of a uniform block, which the engine does not use
        auto builtin = std::find(std::begin(kBuiltinNames), std::end(kBuiltinNames), uniformName);
        if (builtin != std::end(kBuiltinNames)) {
            int index = int(builtin - std::begin(kBuiltinNames));
            p.builtins[index] = location;
            if (index == int(Builtin::ShadowMap)) {
                // The shadow map sits on the last unit every GL ES 3.0 device has.
                p.shadowUnit = 15;
                glUniform1i(location, p.shadowUnit);
            }
            continue;
        }
        Uniform u;
        u.location = location;
        u.type = type;
        u.arraySize = size;
        // "_MainTex_ST" loses its last three characters and is filed under the id of "_MainTex".
        // propertyId stays -1, so it is not taken for a property of its own.
        if (uniformName.size() > 3 && uniformName.ends_with("_ST")) {
            u.stOfProperty = PropertyToID(uniformName.substr(0, uniformName.size() - 3));
        } else {
            u.propertyId = PropertyToID(uniformName);
        }
        // Units are handed out from 0 in the order GL lists the samplers. The assignment is stored
        // in the program, so it is made once here and drawing only has to bind each texture to
        // textureUnit. When the shadow map is used it holds unit 15, which leaves 0 to 14 for
        // these.
        if (type == GL_SAMPLER_2D) {
            u.textureUnit = nextUnit++;
            glUniform1i(location, u.textureUnit);
        }
        p.uniforms.push_back(u);
    }
    // Compiling leaves no program bound, so a caller must bind the one it wants after this call,
    // even if it had one bound before.
    glUseProgram(0);
    cv.program = std::move(p);
    // The generation recorded with the id is what lets a later call tell that the context has been
    // replaced and compile again.
    cv.name = {program, GraphicsDevice::generation()};
    return &cv.program;
}

} // namespace engine
