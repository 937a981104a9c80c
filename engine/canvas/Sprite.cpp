/*
 * Turns PNG files into sprites. The registered loader decodes the picture, wraps the texture in a
 * sprite covering all of it, then lets an optional JSON file beside the picture override border,
 * pivot and pixels per unit. Any failure on the way is logged and yields null, so a
 * half-configured sprite is not handed out. Code that already has a texture can call Create
 * directly.
 */
#include "engine/canvas/Sprite.h"

#include <cmath>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Reads the optional settings file beside a picture. False (logged) when it exists but is wrong.
bool ReadSettings(const std::filesystem::path& file, Sprite& sprite) {
    std::ifstream in(file, std::ios::binary);
    // The settings file is optional, so one that cannot be opened counts as success and the sprite
    // keeps its defaults.
    if (!in) return true;
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions off, a syntax error gives a discarded value, which is not an object and so
    // ends in the same message as a wrong top-level type.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    auto fail = [&](const std::string& problem) {
        Log::Error("[Sprite] " + file.string() + ": " + problem);
        return false;
    };
    if (!j.is_object()) return fail("expected a JSON object");
    for (auto& item : j.items()) {
        // Named apart from the loop: lambdas cannot capture structured bindings before C++20 in every compiler.
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        // Writes `count` floats from `out` on, so the target's members must lie in a row, as x, y,
        // z, w do. Numbers before a bad one are already stored when it returns false; the caller
        // then gives up the sprite.
        auto numbers = [&](size_t count, float* out) {
            if (!value.is_array() || value.size() != count) return false;
            for (size_t i = 0; i < count; ++i) {
                if (!value[i].is_number() || std::fabs(value[i].get<double>()) > 1e6) return false;
                out[i] = value[i].get<float>();
            }
            return true;
        };
        if (key == "border") {
            if (!numbers(4, &sprite.border.x)) return fail("/border: expected [left, bottom, right, top] in pixels");
        } else if (key == "pivot") {
            if (!numbers(2, &sprite.pivot.x)) return fail("/pivot: expected [x, y]");
        } else if (key == "pixelsPerUnit") {
            if (!value.is_number() || !(value.get<double>() > 0 && value.get<double>() <= 1e6))
                return fail("/pixelsPerUnit: expected a positive number up to 1e6");
            sprite.pixelsPerUnit = value.get<float>();
        } else {
            return fail("unknown setting \"" + key + "\"");
        }
    }
    return true;
}
} // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, std::string name) {
    if (!texture) return nullptr;
    // The size is read before the texture pointer is moved into the other overload.
    Rect full(0, 0, float(texture->width()), float(texture->height()));
    return Create(std::move(texture), full, {}, std::move(name));
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Rect rect, Vector4 border, std::string name) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->border = border;
    return sprite;
}

void Sprite::RegisterLoader() {
    Resources::RegisterLoader<Sprite>({".png"}, [](const ResourceFile& f) -> std::shared_ptr<const Sprite> {
        std::string error;
        std::shared_ptr<Texture> texture = Texture::Decode(f.ReadAll(), f.resourcePath, &error);
        if (!texture) {
            Log::Error("[Sprite] " + f.file.string() + ": " + error);
            return nullptr;
        }
        texture->wrapMode = Texture::WrapMode::Clamp;
        auto sprite = Create(texture, f.file.stem().string());
        sprite->resourcePath = f.resourcePath;
        std::filesystem::path settings = f.file;
        // Appends to the whole name, giving "Button.png.json"; replacing the extension would look
        // for "Button.json".
        settings += ".json";
        if (!ReadSettings(settings, *sprite)) return nullptr;
        return sprite;
    });
}

} // namespace engine
