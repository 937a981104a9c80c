/*
 * Loads surface materials from JSON resources and merges the friction or bounce values of two
 * touching colliders. The registered loader parses the file, reads the reflected fields into a new
 * material, and returns null after logging when either stage fails.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
std::shared_ptr<const PhysicMaterial> LoadMaterial(const ResourceFile& file) {
    const std::string where = file.file.string();
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value.
    Json json = Json::parse(file.ReadAll(), nullptr, false);
    if (json.is_discarded()) {
        Log::Error(where + ": not valid JSON");
        return nullptr;
    }
    auto material = std::make_shared<PhysicMaterial>();
    ReadContext ctx;
    ctx.file = where;
    if (!FieldCodec<PhysicMaterial>::Read(json, *material, ctx)) {
        for (const std::string& error : ctx.errors) Log::Error(error);
        return nullptr;
    }
    material->resourcePath = file.resourcePath;
    if (material->name.empty()) material->name = file.resourcePath;
    return material;
}

} // namespace

void PhysicMaterial::RegisterLoader() { Resources::RegisterLoader<PhysicMaterial>({".json"}, LoadMaterial); }

float PhysicMaterial::CombineValues(float a, Combine modeA, float b, Combine modeB) {
    // The enumerators' order is the priority, so reordering them changes results. Average with 0.6
    // against Multiply with 0.5 picks Multiply and gives 0.3, whichever collider comes first.
    switch (std::max(modeA, modeB)) {
    case Combine::Average: return (a + b) * 0.5f;
    case Combine::Minimum: return std::min(a, b);
    case Combine::Multiply: return a * b;
    case Combine::Maximum: return std::max(a, b);
    }
    // Reached only with a mode outside the enum.
    return (a + b) * 0.5f;
}

void PhysicMaterial::Reflect(FieldList<PhysicMaterial>& fields) {
    fields.Field("name", &PhysicMaterial::name)
        .Field("dynamicFriction", &PhysicMaterial::dynamicFriction).Range(0, kMaxFriction)
        .Field("staticFriction", &PhysicMaterial::staticFriction).Range(0, kMaxFriction)
        .Field("bounciness", &PhysicMaterial::bounciness).Range(0, 1)
        .Field("frictionCombine", &PhysicMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

} // namespace engine
