/*
 * Generates the built-in shapes as meshes and places them in a scene. Each shape function fills a
 * Builder with vertices and triangles and ends in Build, which hands them to a new Mesh; the
 * sphere, the capsule and the side of the cylinder share Revolve. CreatePrimitive goes through
 * GetPrimitiveMesh, which builds a shape on first request and then returns the same mesh, while
 * CreatePrimitiveMesh makes a fresh one per call. The skinned tube bypasses Builder and fills its
 * own arrays, adding bone weights and bind poses.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Collects the data of one mesh. v, n and uv run in parallel, entry i of each describing vertex i,
// so vertices should go in only through Add.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tri;

    int Add(Vector3 position, Vector3 normal, Vector2 texcoord) {
        v.push_back(position);
        n.push_back(normal);
        uv.push_back(texcoord);
        return int(v.size()) - 1;
    }
    // Adds a triangle facing along the vertices' normals (clockwise seen from that side).
    void Tri(int a, int b, int c) {
        // The cross product shows which way the order a, b, c faces. If it points against the
        // summed vertex normals, swapping b and c turns the triangle round, so callers may list
        // corners in either order but must have added correct normals first.
        Vector3 face = Vector3::Cross(v[size_t(b)] - v[size_t(a)], v[size_t(c)] - v[size_t(a)]);
        Vector3 normal = n[size_t(a)] + n[size_t(b)] + n[size_t(c)];
        if (Vector3::Dot(face, normal) < 0) std::swap(b, c);
        tri.insert(tri.end(), {a, b, c});
    }
    // The corners must follow the outline, in either direction, because the split runs along a-c.
    // A crossed order such as a, c, b, d would give two overlapping triangles.
    void Quad(int a, int b, int c, int d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    std::shared_ptr<Mesh> Build(const char* name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        mesh->SetVertices(v);
        mesh->SetNormals(n);
        mesh->SetUVs(uv);
        mesh->SetTriangles(tri, 0, true);
        // Tangents come last, once the positions, normals, uvs and triangles are in place.
        mesh->RecalculateTangents();
        return mesh;
    }
};

// Each face gets its own four vertices, 24 in all, because a corner shared by three faces would
// need three normals at once.
std::shared_ptr<Mesh> Cube() {
    Builder b;
    const Vector3 normals[6] = {Vector3::right, Vector3::left, Vector3::up, Vector3::down, Vector3::forward, Vector3::back};
    for (const Vector3& nrm : normals) {
        // Two axes spanning the face, so that (u, v) runs right and up when the face is seen from outside.
        Vector3 up = std::fabs(nrm.y) > 0.5f ? Vector3::forward : Vector3::up;
        // For the +x face, (1, 0, 0) x (0, 1, 0) gives right = (0, 0, 1), so the first corner is
        // (0.5, -0.5, -0.5). The y faces take forward as up, since crossing y with itself would
        // give a zero vector.
        Vector3 right = Vector3::Cross(nrm, up);
        Vector3 c = nrm * 0.5f;
        int i0 = b.Add(c - right * 0.5f - up * 0.5f, nrm, {0, 0});
        int i1 = b.Add(c + right * 0.5f - up * 0.5f, nrm, {1, 0});
        int i2 = b.Add(c + right * 0.5f + up * 0.5f, nrm, {1, 1});
        int i3 = b.Add(c - right * 0.5f + up * 0.5f, nrm, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
    return b.Build("Cube");
}

// Rings of a surface of revolution around y: profile points (radius, y) with their normals.
void Revolve(Builder& b, const std::vector<Vector2>& profile, const std::vector<Vector2>& profileNormals,
             const std::vector<float>& vCoords, int segments) {
    const int rings = int(profile.size());
    // The builder may already hold vertices, so the indices below count from here.
    const int first = int(b.v.size());
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            // s includes segments itself: the last column repeats the positions of the first with
            // u = 1 instead of 0, which keeps the texture from running backwards across the seam.
            float a = float(s) / float(segments) * 2 * Mathf::PI;
            float ca = std::cos(a), sa = std::sin(a);
            Vector3 p{profile[size_t(r)].x * ca, profile[size_t(r)].y, profile[size_t(r)].x * sa};
            Vector3 nrm{profileNormals[size_t(r)].x * ca, profileNormals[size_t(r)].y, profileNormals[size_t(r)].x * sa};
            b.Add(p, nrm.normalized(), {float(s) / float(segments), vCoords[size_t(r)]});
        }
    // On a ring of radius zero neighbouring points coincide, so each band touching a pole keeps
    // just one triangle per segment. The small threshold absorbs the rounding of cos at the poles.
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // A ring holds segments + 1 vertices. With 24 segments and first = 0, r = 1 and s = 2
            // give i0 = 27 and i1 = 28, with i2 = 52 and i3 = 53 on the ring after it.
            int i0 = first + r * (segments + 1) + s, i1 = i0 + 1;
            int i2 = i0 + segments + 1, i3 = i2 + 1;
            // Degenerate triangles at the poles are skipped.
            if (profile[size_t(r)].x > 1e-6f) b.Tri(i0, i1, i3);
            if (profile[size_t(r + 1)].x > 1e-6f) b.Tri(i0, i3, i2);
        }
}

std::shared_ptr<Mesh> Sphere() {
    Builder b;
    const int stacks = 16, segments = 24;
    std::vector<Vector2> profile, normals;
    std::vector<float> vs;
    for (int i = 0; i <= stacks; ++i) {
        // phi climbs from -90 to 90 degrees, so the profile runs from (0, -0.5) at i = 0 through
        // (0.5, 0) at i = 8 to (0, 0.5) at i = 16.
        float phi = Mathf::PI * float(i) / float(stacks) - Mathf::PI / 2;
        Vector2 p{std::cos(phi) * 0.5f, std::sin(phi) * 0.5f};
        profile.push_back(p);
        // The point lies 0.5 from the centre, so doubling it gives the unit normal.
        normals.push_back(p * 2.0f);
        vs.push_back(float(i) / float(stacks));
    }
    Revolve(b, profile, normals, vs, segments);
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> Capsule() {
    Builder b;
    const int capStacks = 8, segments = 24;
    std::vector<Vector2> profile, normals;
    std::vector<float> vs;
    for (int i = 0; i <= capStacks; ++i) {
        float phi = Mathf::PI / 2 * float(i) / float(capStacks) - Mathf::PI / 2;
        Vector2 dir{std::cos(phi), std::sin(phi)};
        // The lower half sphere is centred at y = -0.5 and runs from the tip at y = -1 out to
        // radius 0.5.
        profile.push_back({dir.x * 0.5f, dir.y * 0.5f - 0.5f});
        normals.push_back(dir);
    }
    for (int i = 0; i <= capStacks; ++i) {
        float phi = Mathf::PI / 2 * float(i) / float(capStacks);
        Vector2 dir{std::cos(phi), std::sin(phi)};
        // The upper half starts again at radius 0.5, at y = 0.5. Revolve joins that ring to the
        // last one of the lower half, and this band is the straight wall.
        profile.push_back({dir.x * 0.5f, dir.y * 0.5f + 0.5f});
        normals.push_back(dir);
    }
    // v follows height, not distance along the profile: the wall spans 0.25 to 0.75.
    for (const Vector2& p : profile) vs.push_back((p.y + 1) / 2);
    Revolve(b, profile, normals, vs, segments);
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> Cylinder() {
    Builder b;
    const int segments = 24;
    Revolve(b, {{0.5f, -1}, {0.5f, 1}}, {{1, 0}, {1, 0}}, {0, 1}, segments);
    // The caps add their own rim vertices, because those of the side have horizontal normals and
    // would smooth the sharp edge away. Both caps list their corners in the same order; Tri swaps
    // them for the top one.
    for (float y : {-1.0f, 1.0f}) {
        Vector3 nrm{0, y, 0};
        int centre = b.Add({0, y, 0}, nrm, {0.5f, 0.5f});
        int first = int(b.v.size());
        for (int s = 0; s <= segments; ++s) {
            float a = float(s) / float(segments) * 2 * Mathf::PI;
            b.Add({std::cos(a) * 0.5f, y, std::sin(a) * 0.5f}, nrm, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
        }
        for (int s = 0; s < segments; ++s) b.Tri(centre, first + s, first + s + 1);
    }
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> Cone() {
    Builder b;
    const int segments = 24;
    // The side leans 0.5 out per unit of length: its normal tilts back toward the apex.
    const float slope = 1 / std::sqrt(1.25f);
    for (int s = 0; s < segments; ++s) {
        const float a0 = float(s) / float(segments) * 2 * Mathf::PI, a1 = float(s + 1) / float(segments) * 2 * Mathf::PI;
        const float am = (a0 + a1) / 2;
        auto normal = [&](float a) { return Vector3{std::cos(a) * slope, std::sin(a) * slope, -0.5f * slope}; };
        const float u0 = float(s) / float(segments), u1 = float(s + 1) / float(segments);
        // No single normal suits the apex, so each segment adds its own at its middle angle.
        // Neighbouring segments repeat their common rim point with the same normal, which keeps
        // the shading smooth there.
        int apex = b.Add({0, 0, 0}, normal(am), {(u0 + u1) / 2, 0});
        int r0 = b.Add({std::cos(a0) * 0.5f, std::sin(a0) * 0.5f, 1}, normal(a0), {u0, 1});
        int r1 = b.Add({std::cos(a1) * 0.5f, std::sin(a1) * 0.5f, 1}, normal(a1), {u1, 1});
        b.Tri(apex, r0, r1);
    }
    return b.Build("Cone");
}

std::shared_ptr<Mesh> Plane() {
    Builder b;
    const int cells = 10;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Add({float(x) - 5.0f, 0, float(z) - 5.0f}, Vector3::up, {float(x) / cells, float(z) / cells});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Rows hold 11 vertices. For z = 1, x = 2 the corners are 13, 14, 25 and 24, going
            // round the cell as Builder::Quad needs.
            int i0 = z * (cells + 1) + x;
            b.Quad(i0, i0 + 1, i0 + cells + 2, i0 + cells + 1);
        }
    return b.Build("Plane");
}

std::shared_ptr<Mesh> Quad() {
    Builder b;
    int i0 = b.Add({-0.5f, -0.5f, 0}, Vector3::back, {0, 0});
    int i1 = b.Add({0.5f, -0.5f, 0}, Vector3::back, {1, 0});
    int i2 = b.Add({0.5f, 0.5f, 0}, Vector3::back, {1, 1});
    int i3 = b.Add({-0.5f, 0.5f, 0}, Vector3::back, {0, 1});
    b.Quad(i0, i1, i2, i3);
    return b.Build("Quad");
}

const char* NameOf(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Cube: return "Cube";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Quad: return "Quad";
    case PrimitiveType::Cone: return "Cone";
    }
    return "Primitive";
}

} // namespace

std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Sphere: return Sphere();
    case PrimitiveType::Capsule: return Capsule();
    case PrimitiveType::Cylinder: return Cylinder();
    case PrimitiveType::Cube: return Cube();
    case PrimitiveType::Plane: return Plane();
    case PrimitiveType::Quad: return Quad();
    case PrimitiveType::Cone: return Cone();
    }
    return nullptr;
}

std::shared_ptr<const Mesh> GetPrimitiveMesh(PrimitiveType type) {
    // One slot per enumerator, indexed by its value from Sphere = 0 to Cone = 6, so the array must
    // grow with PrimitiveType. The cache keeps its own reference, so a mesh outlives the objects
    // that use it.
    static std::shared_ptr<const Mesh> cache[7];
    auto& slot = cache[int(type)];
    if (!slot) slot = CreatePrimitiveMesh(type);
    return slot;
}

GameObject& CreatePrimitive(Scene& scene, PrimitiveType type, Transform* parent) {
    GameObject& go = scene.CreateGameObject(NameOf(type), parent);
    go.AddComponent<MeshFilter>()->sharedMesh = GetPrimitiveMesh(type);
    go.AddComponent<MeshRenderer>()->SetSharedMaterial(Material::GetDefault(Material::Default::Lit));
    return go;
}

// length must not be zero, since y is divided by it and by segment.
std::shared_ptr<Mesh> CreateSkinnedTubeMesh(int boneCount, float length, float radius) {
    boneCount = std::max(boneCount, 1);
    const int rings = boneCount * 6 + 1, sides = 16;
    const float segment = length / float(boneCount);
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<BoneWeight> weights;
    std::vector<int> triangles;
    for (int r = 0; r < rings; ++r) {
        const float y = length * float(r) / float(rings - 1);
        // Weight between the bone below and the one above, by where the ring lies between their bases.
        const float along = y / segment;
        // A bone has full weight at the middle of its segment, hence the 0.5. With two bones and
        // length 2, y = 1 gives lower = 0 and t = 0.5, an even blend at the joint, while y = 1.5
        // gives lower = 1 and t = 0.
        int lower = std::min(int(std::floor(along - 0.5f)), boneCount - 1);
        float t = along - 0.5f - float(lower);
        // Below the middle of the first bone floor yields -1, and the ring follows bone 0 alone.
        if (lower < 0) { lower = 0; t = 0; }
        const int upper = std::min(lower + 1, boneCount - 1);
        // Above the middle of the last bone there is nothing to blend with, so the first weight
        // takes everything.
        if (upper == lower) t = 0;
        for (int s = 0; s <= sides; ++s) {
            const float a = float(s) / float(sides) * 2 * Mathf::PI;
            Vector3 n{std::cos(a), 0, std::sin(a)};
            vertices.push_back(n * radius + Vector3{0, y, 0});
            normals.push_back(n);
            uvs.push_back({float(s) / float(sides), y / length});
            BoneWeight w;
            w.boneIndex0 = lower;
            w.boneIndex1 = upper;
            w.weight0 = 1 - t;
            w.weight1 = t;
            weights.push_back(w);
        }
    }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            int i0 = r * (sides + 1) + s, i1 = i0 + 1, i2 = i0 + sides + 1, i3 = i2 + 1;
            // Clockwise seen from outside the tube.
            triangles.insert(triangles.end(), {i0, i2, i3, i0, i3, i1});
        }
    std::vector<Matrix4x4> bindposes;
    // A bind pose takes a vertex from mesh space into the space of its bone. With two bones and
    // length 2, bone 1 sits at y = 1, so a vertex at y = 1.5 becomes 0.5.
    for (int b = 0; b < boneCount; ++b) bindposes.push_back(Matrix4x4::Translate({0, -segment * float(b), 0}));
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "SkinnedTube";
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetUVs(uvs);
    mesh->SetBoneWeights(weights);
    mesh->SetBindposes(bindposes);
    mesh->SetTriangles(triangles, 0, true);
    return mesh;
}

} // namespace engine
