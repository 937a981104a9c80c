#pragma once
#include <memory>
#include <string>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"

namespace engine {

class Texture;

/// A picture for UI images: a rectangle of a texture, with optional borders for nine-slice
/// stretching. Loaded from PNG files ("Ui/Button"); a file "Button.png.json" beside the picture
/// may give {"border": [left, bottom, right, top], "pixelsPerUnit": 100, "pivot": [0.5, 0.5]}.
/// Shared read-only as std::shared_ptr<const Sprite>.
struct Sprite {
    std::string name;
    std::string resourcePath;
    std::shared_ptr<const Texture> texture;
    Rect rect;                  ///< pixels of the texture, (0, 0) its bottom-left
    Vector2 pivot{0.5f, 0.5f};  ///< fraction of the rectangle
    Vector4 border{};           ///< nine-slice borders in pixels: left, bottom, right, top
    float pixelsPerUnit = 100;

    /// A sprite over all of `texture` (or `rect` of it).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, std::string name = "");
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, Rect rect, Vector4 border = {},
                                          std::string name = "");
    /// Registers the resource loader (".png"); done at start-up.
    static void RegisterLoader();

    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

} // namespace engine
