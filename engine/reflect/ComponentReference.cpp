/*
 * Describes the registered component types from the registry itself, once as plain text for people
 * and once as a JSON Schema for template files. Both outputs walk ComponentRegistry::All(), make
 * each concrete type on an object of a suspended scratch scene, and write its fields to JSON to
 * learn the defaults. The docs argument only adds prose; names, types and defaults come out
 * without it. While either runs, the scratch scene is the active one, and the caller's scene is
 * put back before returning.
 */
#include "engine/reflect/ComponentReference.h"

#include <sstream>
#include <vector>

#include "engine/core/FloatText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

namespace {

// One field as both outputs need it. The owner is the type in the chain that declares the field,
// and DocOf looks up the field's text under its name. The field pointer is borrowed from that
// type's own list. A null defaultValue means there is no default to show.
struct FieldEntry {
    const ComponentType* owner;
    const FieldInfo* field;
    Json defaultValue;
};

// Expects docs shaped as {"Type": {"doc": "...", "fields": {"field": "..."}}}. Without a field
// name it returns the type's own text. A missing entry gives an empty string, which the callers
// take as nothing to print.
std::string DocOf(const Json& docs, const std::string& type, const std::string& field = {}) {
    if (!docs.is_object() || !docs.contains(type)) return "";
    const Json& entry = docs[type];
    if (field.empty()) return entry.value("doc", std::string());
    return entry.contains("fields") && entry["fields"].contains(field) && entry["fields"][field].is_string()
               ? entry["fields"][field].get<std::string>()
               : std::string();
}

// Fields hold 32-bit floats that write as doubles (0.1f as 0.10000000149011612): print each as
// the shortest text that reads back as the same float.
void ShortenFloats(Json& j) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        const float f = float(d);
        double shortest = 0;
        // Only a double that is exactly the value of some float is rewritten, so a number with
        // real double precision keeps its digits. The double 0.10000000149011612 survives the trip
        // through float, prints as 0.1 and becomes 0.1. A second pass would leave that alone,
        // because 0.1 as a double is no float's exact value.
        if (double(f) == d && ParseDouble(FormatFloat(f), shortest)) j = shortest;
    } else if (j.is_structured()) {
        for (auto& item : j) ShortenFloats(item);
    }
}

/// The fields of `type` (bases first) with the values a new component has. The component is made
/// on an object of a scratch scene that never wakes, so nothing of it runs.
std::vector<FieldEntry> FieldsWithDefaults(const ComponentType& type, Scene& scratch) {
    std::vector<const ComponentType*> chain;
    // Inserting at the front reverses the walk from derived to base, so inherited fields are
    // listed before the type's own.
    for (const ComponentType* t = &type; t; t = t->base()) chain.insert(chain.begin(), t);
    Component* instance = nullptr;
    // An abstract type has no create function, so there is no instance and its fields get null
    // defaults. The object is not removed here; it stays in scratch while the caller goes on to
    // the next type.
    if (type.create) {
        GameObject& object = scratch.CreateGameObject(type.name);
        instance = ComponentRegistry::AddTo(object, type);
    }
    std::vector<FieldEntry> fields;
    for (const ComponentType* owner : chain)
        for (const auto& field : owner->fields) {
            // The field is written from a pointer to the type that declares it, hence the cast
            // through owner. An unset reference also writes null, so it shows no default either.
            Json value = instance ? field->Write(owner->cast(instance)) : Json();
            ShortenFloats(value);
            fields.push_back({owner, field.get(), value});
        }
    return fields;
}

} // namespace

std::string ComponentReference::Text(const Json& docs) {
    std::ostringstream out;
    // The active scene is remembered before scratch exists, so the caller's scene can be restored
    // whatever scratch changes. Awake is suspended before the first component is made.
    Scene* previous = Scene::active();
    Scene scratch;
    scratch.SuspendAwake();
    Scene::SetActive(&scratch);
    for (const ComponentType* type : ComponentRegistry::All()) {
        if (type->type == typeid(Transform)) continue;
        out << type->name;
        if (const ComponentType* base = type->base()) out << " : " << base->name;
        if (!type->create) out << " (abstract)";
        out << "\n";
        if (std::string doc = DocOf(docs, type->name); !doc.empty()) out << "    " << doc << "\n";
        for (const FieldEntry& f : FieldsWithDefaults(*type, scratch)) {
            out << "  " << f.field->name << ": " << f.field->Schema().value("title", std::string("value"));
            if (!f.defaultValue.is_null()) out << " = " << f.defaultValue.dump();
            if (std::string doc = DocOf(docs, f.owner->name, f.field->name); !doc.empty()) out << "  — " << doc;
            out << "\n";
        }
        out << "\n";
    }
    // Has to happen before the function ends: scratch is destroyed on return, and the active scene
    // would otherwise still point at it.
    Scene::SetActive(previous);
    return out.str();
}

Json ComponentReference::TemplateSchema(const Json& docs) {
    Scene* previous = Scene::active();
    Scene scratch;
    scratch.SuspendAwake();
    Scene::SetActive(&scratch);
    Json components = Json::array();
    for (const ComponentType* type : ComponentRegistry::All()) {
        // Parser::TypeNamed refuses abstract types and Transform in a component list, so the
        // schema does not offer them.
        if (!type->create || type->type == typeid(Transform)) continue;
        // The const ties this alternative to one type name, so an entry cannot match the
        // alternatives of differently named types in the oneOf below.
        Json properties = {{"type", {{"const", type->name}}},
                           {"enabled", {{"type", "boolean"}}},
                           {"fields", {{"type", "object"}, {"description", "fields whose names clash with the entry's keys"}}}};
        for (const FieldEntry& f : FieldsWithDefaults(*type, scratch)) {
            // The default and description go beside whatever Schema() returned. For a reference
            // field that includes a $ref, and draft 2020-12 allows other keywords next to it.
            Json schema = f.field->Schema();
            if (!f.defaultValue.is_null()) schema["default"] = f.defaultValue;
            if (std::string doc = DocOf(docs, f.owner->name, f.field->name); !doc.empty()) schema["description"] = doc;
            properties[f.field->name] = schema;
        }
        // Closing the object makes a misspelt field an error, while the ^// pattern still lets
        // keys that start with // through as comments.
        Json component = {{"title", type->name},
                          {"type", "object"},
                          {"properties", properties},
                          {"patternProperties", {{"^//", Json::object()}}},
                          {"required", Json::array({"type"})},
                          {"additionalProperties", false}};
        if (std::string doc = DocOf(docs, type->name); !doc.empty()) component["description"] = doc;
        components.push_back(component);
    }
    Scene::SetActive(previous);

    auto numbers = [](int count) {
        return Json{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", count}, {"maxItems", count}};
    };
    // Left open to further keys, because an override carries the fields of whichever component it
    // names.
    Json override = {{"type", "object"},
                     {"properties", {{"path", {{"type", "string"}}}, {"component", {{"type", "string"}}}, {"enabled", {{"type", "boolean"}}}}},
                     {"required", Json::array({"component"})}};
    Json nodeProperties = Json::object();
    nodeProperties["name"] = {{"type", "string"}};
    nodeProperties["tag"] = {{"type", "string"}};
    nodeProperties["layer"] = {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}};
    nodeProperties["active"] = {{"type", "boolean"}};
    nodeProperties["position"] = numbers(3);
    nodeProperties["rotation"] = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}};
    nodeProperties["scale"] = numbers(3);
    nodeProperties["template"] = {{"type", "string"}, {"description", "resource path of a template to instantiate here"}};
    nodeProperties["components"] = {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}};
    // Pointing back at the node definition makes the schema recursive with no depth limit; the
    // parser itself stops at Template::kMaxDepth.
    nodeProperties["children"] = {{"type", "array"}, {"items", {{"$ref", "#/$defs/node"}}}};
    nodeProperties["overrides"] = {{"type", "array"}, {"items", override}};
    nodeProperties["comment"] = {{"type", "string"}};
    Json node = {{"type", "object"},
                 {"properties", nodeProperties},
                 {"patternProperties", {{"^//", Json::object()}}},
                 {"additionalProperties", false}};
    // The document itself is a node. The definition name "reference" must match the $ref that
    // FieldSchemaOf writes for Ref fields.
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "Ragdoll object template"},
            {"$ref", "#/$defs/node"},
            {"$defs",
             {{"node", node},
              {"component", {{"oneOf", components}}},
              {"reference",
               {{"anyOf",
                 Json::array({Json{{"type", "null"}},
                              Json{{"type", "object"},
                                   {"properties", {{"ref", {{"type", "string"}}}, {"component", {{"type", "string"}}}}},
                                   {"required", Json::array({"ref"})},
                                   {"additionalProperties", false}}})}}}}}};
}

} // namespace engine
