/*
 * Holds the program-wide table of component types, finds them by name or C++ type, creates
 * components from them and matches JSON keys to declared fields. Register hands each finished
 * description to Add, and the lookups then return pointers into the table. Base types are kept as
 * type indexes and resolved at lookup time.
 */
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {
// The vector owns the descriptions and the maps only point at them. Growing the vector moves the
// unique_ptrs, not the objects, so pointers handed out stay valid.
struct Registry {
    std::vector<std::unique_ptr<ComponentType>> types;
    std::unordered_map<std::string, ComponentType*> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};
Registry& GetRegistry() {
    // Created on first use, so types that register themselves from static initialisers in other
    // source files find it ready whatever the start-up order.
    static Registry registry;
    return registry;
}
} // namespace

const ComponentType& ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
    Registry& r = GetRegistry();
    ComponentType* t = type.get();
    r.byName[t->name] = t;
    r.byType[t->type] = t;
    r.types.push_back(std::move(type));
    return *t;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    Registry& r = GetRegistry();
    auto found = r.byName.find(name);
    return found == r.byName.end() ? nullptr : found->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    Registry& r = GetRegistry();
    auto found = r.byType.find(type);
    return found == r.byType.end() ? nullptr : found->second;
}

std::vector<const ComponentType*> ComponentRegistry::All() {
    std::vector<const ComponentType*> all;
    for (const auto& type : GetRegistry().types) all.push_back(type.get());
    std::sort(all.begin(), all.end(), [](const ComponentType* a, const ComponentType* b) { return a->name < b->name; });
    return all;
}

Component* ComponentRegistry::AddTo(GameObject& object, const ComponentType& type) {
    if (!type.create) return nullptr;
    std::unique_ptr<Component> component = type.create();
    Component* c = component.get();
    // An object's transform is swapped, not added beside the old one. The downcast holds because
    // Register sets isTransform only for types derived from Transform.
    if (type.isTransform) {
        object.ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(component.release())), type.callbacks, type.order);
    } else {
        object.AddComponent(std::move(component), type.callbacks, type.order);
    }
    return c;
}

const ComponentType* ComponentType::base() const {
    // void marks a type without a base. A base that is not registered also gives null, which ends
    // the walk in FindField.
    return baseType == typeid(void) ? nullptr : ComponentRegistry::Find(baseType);
}

const FieldInfo* ComponentType::FindField(const std::string& fieldName, const ComponentType** owner) const {
    // Starts at the most derived type, so its field hides a base field of the same name. When
    // nothing is found, owner is left untouched.
    for (const ComponentType* t = this; t; t = t->base()) {
        for (auto& f : t->fields)
            if (f->name == fieldName) {
                if (owner) *owner = t;
                return f.get();
            }
    }
    return nullptr;
}

Component* FindComponentByTypeName(GameObject& object, const std::string& typeName) {
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) return nullptr;
    for (auto& c : object.components())
        if (type->isInstance(c.get())) return c.get();
    return nullptr;
}

bool ReadFields(const Json& object, void* target, const std::vector<std::unique_ptr<FieldInfo>>& fields, ReadContext& ctx,
                const std::string& typeName, std::initializer_list<const char*> reservedKeys) {
    bool ok = true;
    std::string base = ctx.jsonPath;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::any_of(reservedKeys.begin(), reservedKeys.end(), [&](const char* r) { return key == r; })) continue;
        ctx.jsonPath = base + "/" + key;
        auto field = std::find_if(fields.begin(), fields.end(), [&](auto& f) { return f->name == key; });
        if (field == fields.end()) {
            ctx.Fail("unknown field \"" + key + "\" of " + typeName);
            ok = false;
            continue;
        }
        // Read stands before ok so that it still runs after an earlier failure and one pass can
        // report several errors.
        ok = (*field)->Read(it.value(), target, ctx) && ok;
    }
    ctx.jsonPath = base;
    return ok;
}

} // namespace engine
