#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

using Json = nlohmann::json;

/// Where a value being read comes from, for error texts, and the references waiting for the
/// whole tree to exist.
struct ReadContext {
    struct PendingRef {
        std::string path;           ///< "/"-separated child path below `root` ("" is the root itself)
        std::string componentType;  ///< registered type name, or empty for "the field's own type"
        GameObject* root;           ///< the object holding the root of the template the reference is written in
        std::function<bool(GameObject&, const std::string& componentType)> assign;  ///< false: no such component
        std::string file;
        std::string jsonPath;
        const void* field = nullptr;  ///< the reference field `assign` writes
    };

    std::string file;
    std::string jsonPath;
    std::vector<std::string> errors;
    std::vector<PendingRef> refs;
    GameObject* refRoot = nullptr;  ///< references are relative to the root of the template they appear in
    bool overriding = false;        ///< reading an instance's overrides: fields may already wait on references

    /// Forgets the references still waiting to be written into [begin, end): an override that
    /// sets a field again (to null, another reference or a new list) must not be undone by them.
    void DropRefsInto(const void* begin, const void* end) {
        if (!overriding) return;
        std::erase_if(refs, [&](const PendingRef& r) {
            return std::less_equal<const void*>()(begin, r.field) && std::less<const void*>()(r.field, end);
        });
    }
    void Fail(const std::string& problem) { errors.push_back(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + problem); }
    bool ok() const { return errors.empty(); }
};

/// Maps objects of a cloned tree to their copies, so that references inside the tree follow the copy.
struct CopyContext {
    std::unordered_map<const Object*, Object*> map;
    template <class T>
    T* Remap(T* original) const {
        if (!original) return nullptr;
        auto found = map.find(original);
        return found == map.end() ? original : static_cast<T*>(found->second);
    }
};

/// Finds a component by registered type name on an object (implemented by the registry).
Component* FindComponentByTypeName(GameObject& object, const std::string& typeName);
/// The JSON kind of a value, for error texts ("a number", "a string").
std::string DescribeJson(const Json& value);
/// The deepest nesting of arrays and objects in a JSON text (strings skipped; the text need not be valid).
size_t JsonNestingDepth(std::string_view text);
/// The deepest nesting ParseJsonFile accepts.
inline constexpr size_t kMaxJsonDepth = 1024;
/// Parses a whole file's text; on any error of the JSON library (syntax, a number out of range)
/// or nesting deeper than kMaxJsonDepth logs "<file>: not valid JSON: ..." once and returns nothing.
std::optional<Json> ParseJsonFile(std::string_view text, const std::string& file);
/// One log text for a file's problems: the first in full, and how many more there are.
std::string JoinFileErrors(const std::vector<std::string>& errors);

/// Reads, writes and copies one field type. Specialised below for the value types of the engine;
/// enumerations, references, vectors, shared assets and reflected structs have generic forms.
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
concept ReflectedStruct = requires { T::Reflect; };

template <class T>
struct FieldList;

// ---- scalars ----

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& v, ReadContext& ctx) {
        if (!j.is_boolean()) { ctx.Fail("expected true or false, got " + DescribeJson(j)); return false; }
        v = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
};

/// A number as it reads in an error text.
std::string FormatBoundsValue(double value);
/// Whether the JSON number `j` is a whole number within lo..hi; its value in `out` when it is.
bool WholeNumberWithin(const Json& j, int64_t lo, uint64_t hi, int64_t& out);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_number()) {
            ctx.Fail("expected a whole number, got " + DescribeJson(j));
            return false;
        }
        int64_t value = 0;
        // Checked before the conversion: a value the field cannot hold would wrap (or be undefined).
        if (!WholeNumberWithin(j, int64_t(std::numeric_limits<T>::min()), uint64_t(std::numeric_limits<T>::max()), value)) {
            ctx.Fail("expected a whole number from " + std::to_string(int64_t(std::numeric_limits<T>::min())) + " to " +
                     std::to_string(uint64_t(std::numeric_limits<T>::max())) + ", got " + j.dump());
            return false;
        }
        v = T(value);
        return true;
    }
    static Json Write(const T& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_number()) { ctx.Fail("expected a number, got " + DescribeJson(j)); return false; }
        double value = j.get<double>();
        // Narrowing must not turn a large number into infinity.
        if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<T>::max())) {
            ctx.Fail("the number " + j.dump() + " is beyond the range of a " + (sizeof(T) == 4 ? "float" : "double"));
            return false;
        }
        v = T(value);
        return true;
    }
    static Json Write(const T& v) { return double(v); }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& v, ReadContext& ctx) {
        if (!j.is_string()) { ctx.Fail("expected a string, got " + DescribeJson(j)); return false; }
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

/// Enumerations are stored as their number.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_number_integer()) { ctx.Fail("expected the number of an enumeration value, got " + DescribeJson(j)); return false; }
        v = T(j.get<int64_t>());
        return true;
    }
    static Json Write(const T& v) { return int64_t(v); }
};

// ---- math values: arrays of numbers ----

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, ReadContext& ctx, const char* what);

template <>
struct FieldCodec<Vector2> {
    static bool Read(const Json& j, Vector2& v, ReadContext& ctx) { return ReadFloats(j, &v.x, 2, 2, ctx, "[x, y]"); }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
    static bool Read(const Json& j, Vector3& v, ReadContext& ctx) { return ReadFloats(j, &v.x, 3, 3, ctx, "[x, y, z]"); }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector4> {
    static bool Read(const Json& j, Vector4& v, ReadContext& ctx) { return ReadFloats(j, &v.x, 4, 4, ctx, "[x, y, z, w]"); }
    static Json Write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
/// A rotation is written as Euler angles in degrees [x, y, z], or as a quaternion [x, y, z, w].
template <>
struct FieldCodec<Quaternion> {
    static bool Read(const Json& j, Quaternion& v, ReadContext& ctx);
    static Json Write(const Quaternion& v);
};
/// A colour is [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& v, ReadContext& ctx);
    static Json Write(const Color& v);
};

// ---- references to objects and components: {"ref": "Child/Path", "component": "Type"} or null ----

bool ReadRefSpec(const Json& j, ReadContext& ctx, std::string& path, std::string& componentType);

template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
        ctx.DropRefsInto(&v, &v + 1);
        if (j.is_null()) { v = nullptr; return true; }
        std::string path, componentType;
        if (!ReadRefSpec(j, ctx, path, componentType)) return false;
        Ref<T>* field = &v;
        ctx.refs.push_back({path, componentType, ctx.refRoot,
                            [field](GameObject& go, const std::string& typeName) {
                                if constexpr (std::is_same_v<T, GameObject>) {
                                    *field = &go;
                                    return true;
                                } else {
                                    T* found = typeName.empty() ? go.GetComponent<T>()
                                                                : dynamic_cast<T*>(FindComponentByTypeName(go, typeName));
                                    *field = found;
                                    return found != nullptr;
                                }
                            },
                            ctx.file, ctx.jsonPath, &v});
        return true;
    }
    static Json Write(const Ref<T>& v) {
        if (!v) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return Json{{"ref", v->name}};
        else return Json{{"ref", v->gameObject().name}};
    }
    static void Copy(const Ref<T>& src, Ref<T>& dst, const CopyContext& ctx) { dst = ctx.Remap(src.get()); }
};

// ---- shared read-only assets, by resource path ----

template <class T>
struct FieldCodec<std::shared_ptr<const T>>;  // defined in engine/reflect/AssetCodec.h (needs Resources)

// ---- lists ----

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.is_array()) { ctx.Fail("expected a list, got " + DescribeJson(j)); return false; }
        // Size first: references wait on element addresses, which must not move afterwards.
        ctx.DropRefsInto(v.data(), v.data() + v.size());
        v.clear();
        v.resize(j.size());
        std::string base = ctx.jsonPath;
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.jsonPath = base + "/" + std::to_string(i);
            ok = FieldCodec<T>::Read(j[i], v[i], ctx) && ok;
        }
        ctx.jsonPath = base;
        return ok;
    }
    static Json Write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const T& e : v) out.push_back(FieldCodec<T>::Write(e));
        return out;
    }
    static void Copy(const std::vector<T>& src, std::vector<T>& dst, const CopyContext& ctx);
};

/// Copies a value, remapping references when the type holds any.
template <class T>
void CopyField(const T& src, T& dst, const CopyContext& ctx) {
    if constexpr (requires { FieldCodec<T>::Copy(src, dst, ctx); }) FieldCodec<T>::Copy(src, dst, ctx);
    else dst = src;
}

template <class T>
void FieldCodec<std::vector<T>>::Copy(const std::vector<T>& src, std::vector<T>& dst, const CopyContext& ctx) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) CopyField(src[i], dst[i], ctx);
}

} // namespace engine
