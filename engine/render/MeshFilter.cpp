/*
 * Chooses the mesh an object draws and can give that object a copy of its own to change. An
 * assigned mesh wins over a primitive name, and an unknown name is logged and draws nothing.
 * Asking for a private copy puts it into `sharedMesh`, so later draws pick it up by the same path.
 */
#include "engine/render/MeshFilter.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace engine {

REFLECT_COMPONENT(MeshFilter) {
    type.Field("sharedMesh", &MeshFilter::sharedMesh);
    type.Field("primitive", &MeshFilter::primitive);
}

namespace {
std::shared_ptr<const Mesh> PrimitiveByName(const std::string& name) {
    static const std::array<std::pair<const char*, PrimitiveType>, 7> names = {{{"Cube", PrimitiveType::Cube},
                                                                                 {"Sphere", PrimitiveType::Sphere},
                                                                                 {"Capsule", PrimitiveType::Capsule},
                                                                                 {"Cylinder", PrimitiveType::Cylinder},
                                                                                 {"Plane", PrimitiveType::Plane},
                                                                                 {"Quad", PrimitiveType::Quad},
                                                                                 {"Cone", PrimitiveType::Cone}}};
    for (auto& [n, t] : names)
        if (name == n) return GetPrimitiveMesh(t);
    return nullptr;
}
} // namespace

std::shared_ptr<const Mesh> MeshFilter::drawMesh() const {
    if (sharedMesh) return sharedMesh;
    if (primitive.empty()) return nullptr;
    auto mesh = PrimitiveByName(primitive);
    if (!mesh) {
        // Shared by all filters and holds the last bad name, so a lookup repeated each frame does
        // not log the same error again.
        static std::string reported;
        if (reported != primitive) {
            Log::Error("[MeshFilter] \"" + name() + "\": no primitive named \"" + primitive + "\"");
            reported = primitive;
        }
    }
    return mesh;
}

Mesh* MeshFilter::mesh() {
    // The copy is reused only while `sharedMesh` still points to it. After another mesh is
    // assigned, the next call copies that one and drops the old copy, so callers should not keep
    // the pointer.
    if (_ownMesh && sharedMesh.get() == _ownMesh.get()) return _ownMesh.get();
    auto source = drawMesh();
    _ownMesh = source ? std::make_shared<Mesh>(*source) : std::make_shared<Mesh>();
    if (source) _ownMesh->name = source->name + " (Instance)";
    sharedMesh = _ownMesh;
    return _ownMesh.get();
}

} // namespace engine
