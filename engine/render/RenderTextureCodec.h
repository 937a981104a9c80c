#pragma once
#include <memory>

#include "engine/reflect/FieldCodec.h"
#include "engine/render/RenderTexture.h"
#include "engine/resources/Resources.h"

namespace engine {

/// A render texture field names a ".rendertexture" asset by resource path. Every field naming
/// the same path gets the same texture, so a camera can draw into what a material shows; that
/// is why these are shared as mutable objects, unlike other assets.
template <>
struct FieldCodec<std::shared_ptr<RenderTexture>> {
    static bool Read(const Json& j, std::shared_ptr<RenderTexture>& v, ReadContext& ctx) {
        if (j.is_null()) { v = nullptr; return true; }
        if (!j.is_string()) { ctx.Fail("expected a resource path, got " + DescribeJson(j)); return false; }
        auto loaded = Resources::Load<RenderTexture>(j.get<std::string>());
        if (!loaded) { ctx.Fail("no render texture \"" + j.get<std::string>() + "\""); return false; }
        v = std::const_pointer_cast<RenderTexture>(loaded);
        return true;
    }
    static Json Write(const std::shared_ptr<RenderTexture>& v) { return v ? Json(v->resourcePath) : Json(nullptr); }
};

} // namespace engine
