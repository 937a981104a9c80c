/*
 * Derives a JSON Schema from a C++ field type at compile time. FieldSchemaOf picks one branch by
 * type, calling itself for list items and asking each field of a reflected struct for its own
 * schema. The three small traits recognise references, lists and assets and expose the type
 * inside. The result has to accept the forms FieldCodec reads, so a change to a codec needs a
 * matching change here.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/TypeName.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

// Target exists only in the matching specialisation, so it may be named only in a branch already
// guarded by value. The list and asset traits work the same way.
template <class T>
struct IsRefField : std::false_type {};
template <class T>
struct IsRefField<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVectorField : std::false_type {};
template <class T>
struct IsVectorField<std::vector<T>> : std::true_type {
    using Item = T;
};
template <class T>
struct IsAssetField : std::false_type {};
// Matches only a pointer to const; a std::shared_ptr to a mutable type is not treated as an asset.
template <class T>
struct IsAssetField<std::shared_ptr<const T>> : std::true_type {
    using Asset = T;
};

/// The JSON Schema of a field type as templates write it (FieldCodec's forms), with its plain
/// name in "title" for people ("float", "Vector3", "reference to Rigidbody").
template <class V>
Json FieldSchemaOf() {
    auto numbers = [](int count, const char* title) {
        return Json{{"title", title}, {"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", count}, {"maxItems", count}};
    };
    // The order matters: bool is an integral type too, and would be described as "int" if the
    // integral test came first. With if constexpr the branches that do not fit the type are
    // discarded, so they need not compile for it.
    if constexpr (std::is_same_v<V, bool>) return {{"title", "bool"}, {"type", "boolean"}};
    else if constexpr (std::is_enum_v<V>)
        return {{"title", TypeName<V>() + " (enumeration, by number)"}, {"type", "integer"}};
    else if constexpr (std::is_integral_v<V>) return {{"title", "int"}, {"type", "integer"}};
    else if constexpr (std::is_floating_point_v<V>) return {{"title", "float"}, {"type", "number"}};
    else if constexpr (std::is_same_v<V, std::string>) return {{"title", "string"}, {"type", "string"}};
    else if constexpr (std::is_same_v<V, Vector2>) return numbers(2, "Vector2 [x, y]");
    else if constexpr (std::is_same_v<V, Vector3>) return numbers(3, "Vector3 [x, y, z]");
    else if constexpr (std::is_same_v<V, Vector4>) return numbers(4, "Vector4 [x, y, z, w]");
    else if constexpr (std::is_same_v<V, Quaternion>)
        return {{"title", "rotation: Euler degrees [x, y, z] or quaternion [x, y, z, w]"},
                {"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}};
    else if constexpr (std::is_same_v<V, Color>)
        return {{"title", "colour: [r, g, b(, a)] 0..1 or \"#RRGGBB(AA)\""},
                {"anyOf", Json::array({Json{{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}},
                                       Json{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 4}}})}};
    else if constexpr (IsRefField<V>::value)
        return {{"title", "reference to " + TypeName<typename IsRefField<V>::Target>()}, {"$ref", "#/$defs/reference"}};
    else if constexpr (IsAssetField<V>::value)
        return {{"title", "resource path of a " + TypeName<typename IsAssetField<V>::Asset>()}, {"type", Json::array({"string", "null"})}};
    else if constexpr (IsVectorField<V>::value) {
        // Titles nest with the types: a list of lists of floats is titled "list of list of float".
        Json items = FieldSchemaOf<typename IsVectorField<V>::Item>();
        std::string title = "list of " + items.value("title", std::string("values"));
        return {{"title", title}, {"type", "array"}, {"items", items}};
    } else if constexpr (ReflectedStruct<V>) {
        // The struct's fields are expanded in place, not placed under $defs, and unknown keys are
        // refused.
        Json properties = Json::object();
        for (const auto& field : FieldCodec<V>::List().fields) properties[field->name] = field->Schema();
        return {{"title", TypeName<V>()}, {"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
    } else {
        // A type with no branch of its own gets only a title, which accepts every value.
        return {{"title", TypeName<V>()}};
    }
}

} // namespace engine
