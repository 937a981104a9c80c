/*
 * Keeps vertex data and sub-mesh indices on the CPU and uploads them to OpenGL on demand. The
 * setters replace whole arrays and end in Changed(); Bind() compares _gpuVersion with _version and
 * refills its buffers only when they differ. Bind() and ReleaseGpu() are const because the GPU
 * objects are just a cache of the CPU data. Set vertices before indices, since SetIndices checks
 * against the current vertex count. Parse() fills the same arrays from JSON and derives the
 * normals if none are given.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/render/Gl.h"

namespace engine {

// The GPU handles and upload state are left out: two meshes holding the same ids would both delete
// them. The copy makes its own objects at its first Bind().
Mesh::Mesh(const Mesh& other)
    : name(other.name), resourcePath(other.resourcePath), _vertices(other._vertices), _normals(other._normals),
      _tangents(other._tangents), _uv(other._uv), _uv2(other._uv2), _colors(other._colors), _boneWeights(other._boneWeights),
      _bindposes(other._bindposes), _subMeshes(other._subMeshes), _bounds(other._bounds), _dynamic(other._dynamic) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    resourcePath = other.resourcePath;
    _vertices = other._vertices;
    _normals = other._normals;
    _tangents = other._tangents;
    _uv = other._uv;
    _uv2 = other._uv2;
    _colors = other._colors;
    _boneWeights = other._boneWeights;
    _bindposes = other._bindposes;
    _subMeshes = other._subMeshes;
    _bounds = other._bounds;
    _dynamic = other._dynamic;
    // This mesh keeps its own GPU objects; the next Bind() refills them with the assigned data.
    Changed();
    return *this;
}

Mesh::~Mesh() { ReleaseGpu(); }

// Deletes the GL objects only while they are live, then clears every handle and capacity, so a
// repeated call deletes nothing twice.
void Mesh::ReleaseGpu() const {
    if (_vao.live()) {
        glDeleteVertexArrays(1, &_vao.id);
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ibo);
    }
    _vao = {};
    _vbo = _ibo = 0;
    _vboCapacity = _iboCapacity = 0;
    _gpuVersion = 0;
}

// The bounds are not touched here; they follow when indices are set with calculateBounds or
// RecalculateBounds() is called.
void Mesh::SetVertices(std::span<const Vector3> vertices) {
    _vertices.assign(vertices.begin(), vertices.end());
    Changed();
}
// The count is not checked here; Bind() leaves out an attribute whose count differs from the
// vertex count.
void Mesh::SetNormals(std::span<const Vector3> normals) {
    _normals.assign(normals.begin(), normals.end());
    Changed();
}
void Mesh::SetTangents(std::span<const Vector4> tangents) {
    _tangents.assign(tangents.begin(), tangents.end());
    Changed();
}
void Mesh::SetUVs(std::span<const Vector2> uv) {
    _uv.assign(uv.begin(), uv.end());
    Changed();
}
void Mesh::SetUV2s(std::span<const Vector2> uv) {
    _uv2.assign(uv.begin(), uv.end());
    Changed();
}
void Mesh::SetColors(std::span<const Color> colors) {
    _colors.assign(colors.begin(), colors.end());
    Changed();
}
void Mesh::SetColors(std::span<const Color32> colors) {
    _colors.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) _colors[i] = colors[i];
    Changed();
}
void Mesh::SetBoneWeights(std::span<const BoneWeight> weights) {
    _boneWeights.assign(weights.begin(), weights.end());
    Changed();
}
void Mesh::SetBindposes(std::span<const Matrix4x4> bindposes) {
    _bindposes.assign(bindposes.begin(), bindposes.end());
    Changed();
}

// A negative count becomes 0. Shrinking drops the last sub-meshes with their indices, growing adds
// empty ones.
void Mesh::SetSubMeshCount(int count) {
    _subMeshes.resize(size_t(std::max(count, 0)));
    Changed();
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> out;
    for (const SubMesh& s : _subMeshes)
        if (s.topology == Topology::Triangles) out.insert(out.end(), s.indices.begin(), s.indices.end());
    return out;
}

void Mesh::SetTriangles(std::span<const int> triangles, int subMesh, bool calculateBounds) {
    SetIndices(triangles, Topology::Triangles, subMesh, calculateBounds);
}

void Mesh::SetIndices(std::span<const int> indices, Topology topology, int subMesh, bool calculateBounds) {
    if (subMesh < 0) return;
    // Grows the list on demand: writing sub-mesh 2 of an empty mesh leaves 0 and 1 empty.
    if (size_t(subMesh) >= _subMeshes.size()) _subMeshes.resize(size_t(subMesh) + 1);
    SubMesh& s = _subMeshes[size_t(subMesh)];
    s.topology = topology;
    s.indices.resize(indices.size());
    const uint32_t count = uint32_t(_vertices.size());
    bool outOfRange = false;
    for (size_t i = 0; i < indices.size(); ++i) {
        uint32_t index = uint32_t(indices[i]);
        // A bad index becomes 0, which keeps the stored indices within the current vertices: with
        // 4 vertices, 0, 1, 5 is stored as 0, 1, 0. The flag makes one message cover the whole
        // call.
        if (indices[i] < 0 || index >= count) {
            outOfRange = true;
            index = 0;
        }
        s.indices[i] = index;
    }
    if (outOfRange)
        Log::Error("[Mesh.SetIndices] mesh \"" + name + "\": an index is outside the " + std::to_string(count) +
                   " vertices; it was replaced by 0");
    if (calculateBounds) RecalculateBounds();
    Changed();
}

// Applies the same replacement by 0 as the int version, but without a log message.
void Mesh::SetIndices(std::span<const uint32_t> indices, Topology topology, int subMesh, bool calculateBounds) {
    if (subMesh < 0) return;
    if (size_t(subMesh) >= _subMeshes.size()) _subMeshes.resize(size_t(subMesh) + 1);
    SubMesh& s = _subMeshes[size_t(subMesh)];
    s.topology = topology;
    s.indices.assign(indices.begin(), indices.end());
    const uint32_t count = uint32_t(_vertices.size());
    for (uint32_t& i : s.indices)
        if (i >= count) i = 0;
    if (calculateBounds) RecalculateBounds();
    Changed();
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = {};
        return;
    }
    // Starting from a real vertex keeps the box from being stretched to the origin. Vertices that
    // no index uses count too.
    Vector3 lo = _vertices[0], hi = _vertices[0];
    for (const Vector3& v : _vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    _bounds.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(_vertices.size(), Vector3::zero);
    for (const SubMesh& s : _subMeshes) {
        if (s.topology != Topology::Triangles) continue;
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            // Clockwise front faces: the cross product of the first two edges points out of the front.
            Vector3 n = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
            // The cross product is added unnormalised: its length is twice the triangle's area, so
            // larger triangles pull a shared normal harder. A right triangle with legs of 2 weighs
            // 4, one with legs of 1 weighs 1.
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (Vector3& n : normals) n = n.normalized();
    _normals = std::move(normals);
    Changed();
}

void Mesh::RecalculateTangents() {
    const size_t n = _vertices.size();
    // Needs one uv and one normal per vertex; otherwise the tangents stay as they were.
    // Recalculate outdated normals first.
    if (_uv.size() != n || _normals.size() != n) return;
    std::vector<Vector3> tan(n, Vector3::zero), bitan(n, Vector3::zero);
    for (const SubMesh& s : _subMeshes) {
        if (s.topology != Topology::Triangles) continue;
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            Vector3 e1 = _vertices[b] - _vertices[a], e2 = _vertices[c] - _vertices[a];
            Vector2 d1 = _uv[b] - _uv[a], d2 = _uv[c] - _uv[a];
            float det = d1.x * d2.y - d2.x * d1.y;
            // A triangle whose uv corners lie on one line has no usable tangent direction, and
            // dividing by its near-zero det would swamp the sums, so it adds nothing.
            if (std::fabs(det) < 1e-12f) continue;
            float r = 1.0f / det;
            // Solves e1 = t * d1.x + bt * d1.y, and likewise for e2. With e1 = (2, 0, 0), e2 = (0,
            // 2, 0), d1 = (1, 0) and d2 = (0, 1), det is 1, t is (2, 0, 0) and bt is (0, 2, 0).
            Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
            Vector3 bt = (e2 * d1.x - e1 * d2.x) * r;
            for (uint32_t v : {a, b, c}) {
                tan[v] += t;
                bitan[v] += bt;
            }
        }
    }
    _tangents.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Takes out the part along the normal, so that the summed tangent is perpendicular to it.
        Vector3 t = (tan[i] - _normals[i] * Vector3::Dot(_normals[i], tan[i])).normalized();
        // w marks mirrored uvs. In the example above with normal (0, 0, 1), the cross product is
        // (0, 1, 0) and w is 1; with d2 = (0, -1), bt becomes (0, -2, 0) and w is -1.
        float w = Vector3::Dot(Vector3::Cross(_normals[i], t), bitan[i]) < 0 ? -1.0f : 1.0f;
        _tangents[i] = {t, w};
    }
    Changed();
}

// Name, bind poses, dynamic flag and GPU buffers stay, so a mesh refilled often can reuse its
// buffer storage.
void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _tangents.clear();
    _uv.clear();
    _uv2.clear();
    _colors.clear();
    _boneWeights.clear();
    _subMeshes.clear();
    _bounds = {};
    Changed();
}

// ---- GPU ----

namespace {
// These numbers are the attribute locations given to GL and also index the offsets array in
// Bind(); shader inputs have to use the same locations.
enum Attribute : GLuint { kPosition = 0, kNormal, kTangent, kColor, kUV, kUV2, kBoneIndices, kBoneWeights, kAttributeCount };
}

uint32_t Mesh::Bind() const {
    // Without a graphics device no GL call is made and 0 is returned.
    if (!GraphicsDevice::available()) return 0;
    // Covers a mesh not yet uploaded and one whose objects are no longer live. Old ids are dropped
    // without a delete call, and the new ones are tied to the current device generation.
    if (!_vao.live()) {
        _vao = {};
        _vbo = _ibo = 0;
        _vboCapacity = _iboCapacity = 0;
        glGenVertexArrays(1, &_vao.id);
        _vao.generation = GraphicsDevice::generation();
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        _gpuVersion = 0;
    }
    // Bound even when nothing needs uploading, so the caller can draw right away. The attribute
    // setup and index buffer binding below are recorded in this vertex array, so it has to be
    // bound first.
    glBindVertexArray(_vao.id);
    if (_gpuVersion == _version) return _vao.id;

    const size_t n = _vertices.size();
    struct Block { GLuint attribute; GLint components; const void* data; size_t bytes; };
    std::vector<float> boneData;
    if (_boneWeights.size() == n && n > 0) {
        // All bone indices come first, then all weights, 4 floats per vertex each: with 3
        // vertices, vertex 1 has its indices at 4..7 and its weights at 16..19.
        boneData.resize(n * 8);
        for (size_t i = 0; i < n; ++i) {
            const BoneWeight& w = _boneWeights[i];
            float* d = &boneData[i * 4];
            d[0] = float(w.boneIndex0); d[1] = float(w.boneIndex1); d[2] = float(w.boneIndex2); d[3] = float(w.boneIndex3);
            float* e = &boneData[n * 4 + i * 4];
            e[0] = w.weight0; e[1] = w.weight1; e[2] = w.weight2; e[3] = w.weight3;
        }
    }
    // Null data marks an attribute as absent. An array whose count differs from the vertex count
    // is treated the same way, since GL fetches one element per vertex.
    Block blocks[kAttributeCount] = {
        {kPosition, 3, _vertices.data(), n * sizeof(Vector3)},
        {kNormal, 3, _normals.size() == n ? _normals.data() : nullptr, n * sizeof(Vector3)},
        {kTangent, 4, _tangents.size() == n ? _tangents.data() : nullptr, n * sizeof(Vector4)},
        {kColor, 4, _colors.size() == n ? _colors.data() : nullptr, n * sizeof(Color)},
        {kUV, 2, _uv.size() == n ? _uv.data() : nullptr, n * sizeof(Vector2)},
        {kUV2, 2, _uv2.size() == n ? _uv2.data() : nullptr, n * sizeof(Vector2)},
        {kBoneIndices, 4, boneData.empty() ? nullptr : boneData.data(), n * 4 * sizeof(float)},
        {kBoneWeights, 4, boneData.empty() ? nullptr : boneData.data() + n * 4, n * 4 * sizeof(float)},
    };
    size_t total = 0;
    for (const Block& b : blocks)
        if (b.data) total += b.bytes;
    _staging.resize(total);
    size_t offsets[kAttributeCount] = {};
    size_t at = 0;
    // The blocks lie one after another, not interleaved: 4 vertices with normals and uvs put
    // positions at byte 0, normals at 48 and uvs at 96, 128 bytes in all.
    for (const Block& b : blocks) {
        if (!b.data) continue;
        offsets[b.attribute] = at;
        std::memcpy(_staging.data() + at, b.data, b.bytes);
        at += b.bytes;
    }
    const GLenum usage = _dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // A static mesh gets new storage on each upload. A dynamic one reuses its storage while the
    // data fits: with 128 bytes allocated, 96 are written in place and the capacity stays 128.
    if (total > _vboCapacity || !_dynamic) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(total), _staging.data(), usage);
        _vboCapacity = total;
    } else if (total > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(total), _staging.data());
    }
    for (const Block& b : blocks) {
        if (b.data) {
            glEnableVertexAttribArray(b.attribute);
            glVertexAttribPointer(b.attribute, b.components, GL_FLOAT, GL_FALSE, 0,
                                  reinterpret_cast<const void*>(offsets[b.attribute]));
        } else {
            // An earlier upload may have left this attribute enabled in the same vertex array,
            // with an offset that no longer applies.
            glDisableVertexAttribArray(b.attribute);
        }
    }

    size_t indexCount = 0;
    for (const SubMesh& s : _subMeshes) indexCount += s.indices.size();
    _gpuIndexOffsets.resize(_subMeshes.size());
    std::vector<uint32_t> indices;
    indices.reserve(indexCount);
    for (size_t i = 0; i < _subMeshes.size(); ++i) {
        // Offsets are in bytes: sub-meshes of 6 and 3 indices start at 0 and 24.
        _gpuIndexOffsets[i] = indices.size() * sizeof(uint32_t);
        indices.insert(indices.end(), _subMeshes[i].indices.begin(), _subMeshes[i].indices.end());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const size_t indexBytes = indices.size() * sizeof(uint32_t);
    if (indexBytes > _iboCapacity || !_dynamic) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes), indices.data(), usage);
        _iboCapacity = indexBytes;
    } else if (indexBytes > 0) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indexBytes), indices.data());
    }
    _gpuVersion = _version;
    return _vao.id;
}

// ---- file ----

std::shared_ptr<Mesh> Mesh::Parse(std::string_view text, std::string name, const std::string& file, std::string* error) {
    auto fail = [&](const std::string& where, const std::string& problem) -> std::shared_ptr<Mesh> {
        if (error) *error = file + ": " + where + ": " + problem;
        return nullptr;
    };
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("/", "not valid JSON");
    if (!j.is_object()) return fail("/", "expected an object");
    static const char* const known[] = {"vertices", "normals", "tangents", "uv", "uv2", "colors", "boneWeights", "bindposes", "submeshes"};
    for (auto& [key, value] : j.items()) {
        (void)value;
        if (std::find(std::begin(known), std::end(known), key) == std::end(known)) return fail("/" + key, "unknown member");
    }
    // An empty result text means success. A missing key also succeeds and leaves `out` empty, so a
    // required list needs its own check for emptiness.
    auto numbers = [&](const char* key, size_t group, std::vector<float>& out) -> std::string {
        out.clear();
        if (!j.contains(key)) return {};
        const Json& a = j[key];
        if (!a.is_array()) return "expected a list of numbers";
        out.reserve(a.size());
        for (const Json& v : a) {
            if (!v.is_number()) return "expected a list of numbers, found " + DescribeJson(v);
            out.push_back(v.get<float>());
        }
        if (out.size() % group != 0) return "the count of numbers is not a multiple of " + std::to_string(group);
        return {};
    };
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    // Scratch buffer shared by all lists; each one must be copied into the mesh before the next
    // read clears it.
    std::vector<float> f;
    if (auto p = numbers("vertices", 3, f); !p.empty()) return fail("/vertices", p);
    if (f.empty()) return fail("/vertices", "a mesh needs vertices");
    const size_t n = f.size() / 3;
    for (size_t i = 0; i < n; ++i) mesh->_vertices.push_back({f[i * 3], f[i * 3 + 1], f[i * 3 + 2]});
    // An absent list is fine, but a present one must match the vertices: 9 normal numbers for 4
    // vertices fail with "has 3 entries for 4 vertices".
    auto perVertex = [&](const char* key, size_t group) -> std::string {
        if (auto p = numbers(key, group, f); !p.empty()) return p;
        if (!f.empty() && f.size() / group != n)
            return "has " + std::to_string(f.size() / group) + " entries for " + std::to_string(n) + " vertices";
        return {};
    };
    if (auto p = perVertex("normals", 3); !p.empty()) return fail("/normals", p);
    for (size_t i = 0; i < f.size() / 3; ++i) mesh->_normals.push_back({f[i * 3], f[i * 3 + 1], f[i * 3 + 2]});
    if (auto p = perVertex("tangents", 4); !p.empty()) return fail("/tangents", p);
    for (size_t i = 0; i < f.size() / 4; ++i) mesh->_tangents.push_back({f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]});
    if (auto p = perVertex("uv", 2); !p.empty()) return fail("/uv", p);
    for (size_t i = 0; i < f.size() / 2; ++i) mesh->_uv.push_back({f[i * 2], f[i * 2 + 1]});
    if (auto p = perVertex("uv2", 2); !p.empty()) return fail("/uv2", p);
    for (size_t i = 0; i < f.size() / 2; ++i) mesh->_uv2.push_back({f[i * 2], f[i * 2 + 1]});
    if (auto p = perVertex("colors", 4); !p.empty()) return fail("/colors", p);
    for (size_t i = 0; i < f.size() / 4; ++i) mesh->_colors.push_back({f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]});
    // Read before the bone weights, whose indices are checked against these. The list is per bone,
    // so its count is not compared with the vertices.
    if (auto p = numbers("bindposes", 16, f); !p.empty()) return fail("/bindposes", p);
    for (size_t i = 0; i < f.size() / 16; ++i) {
        Matrix4x4 m;
        std::copy(f.begin() + long(i * 16), f.begin() + long(i * 16 + 16), m.m);
        mesh->_bindposes.push_back(m);
    }
    if (auto p = perVertex("boneWeights", 8); !p.empty()) return fail("/boneWeights", p);
    for (size_t i = 0; i < f.size() / 8; ++i) {
        const float* w = &f[i * 8];
        BoneWeight b{int(w[0]), int(w[1]), int(w[2]), int(w[3]), w[4], w[5], w[6], w[7]};
        // All four indices must name a bind pose, even where the weight is 0. The error gives the
        // position of the vertex's first number in the flat list, so vertex 2 is reported at
        // /boneWeights/16.
        for (int index : {b.boneIndex0, b.boneIndex1, b.boneIndex2, b.boneIndex3})
            if (index < 0 || size_t(index) >= mesh->_bindposes.size())
                return fail("/boneWeights/" + std::to_string(i * 8), "bone index " + std::to_string(index) + " has no bind pose");
        mesh->_boneWeights.push_back(b);
    }
    if (!j.contains("submeshes") || !j["submeshes"].is_array()) return fail("/submeshes", "expected a list of index lists");
    const Json& subs = j["submeshes"];
    for (size_t s = 0; s < subs.size(); ++s) {
        const Json& list = subs[s];
        const std::string where = "/submeshes/" + std::to_string(s);
        if (!list.is_array() || list.size() % 3 != 0) return fail(where, "expected a list of triangle indices (three per triangle)");
        SubMesh sub;
        for (const Json& v : list) {
            // The type is tested before the value is read, and the range is tested before
            // narrowing to 32 bits, so a large number cannot wrap into a valid index.
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || size_t(v.get<int64_t>()) >= n)
                return fail(where, "index " + v.dump() + " is not one of the " + std::to_string(n) + " vertices");
            sub.indices.push_back(uint32_t(v.get<int64_t>()));
        }
        mesh->_subMeshes.push_back(std::move(sub));
    }
    // Has to wait until the sub-meshes are read, because the normals are computed from their
    // triangles.
    if (mesh->_normals.empty()) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace engine
