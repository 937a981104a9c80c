#pragma once
#include <memory>

#include "engine/reflect/FieldCodec.h"
#include "engine/resources/Resources.h"

namespace engine {

/// A shared asset field is written as its resource path ("Player/OnBreakTexture"), or null.
/// A path that names no asset is an error of the template.
template <class T>
struct FieldCodec<std::shared_ptr<const T>> {
    static bool Read(const Json& j, std::shared_ptr<const T>& v, ReadContext& ctx) {
        if (j.is_null()) { v = nullptr; return true; }
        if (!j.is_string()) { ctx.Fail("expected a resource path, got " + DescribeJson(j)); return false; }
        v = Resources::Load<T>(j.get<std::string>());
        if (!v) { ctx.Fail("no resource \"" + j.get<std::string>() + "\""); return false; }
        return true;
    }
    static Json Write(const std::shared_ptr<const T>& v) { return v ? Json(AssetPathOf(v)) : Json(nullptr); }
    static std::string AssetPathOf(const std::shared_ptr<const T>& v) {
        if constexpr (requires { v->resourcePath; }) return v->resourcePath;
        else return "";
    }
};

} // namespace engine
