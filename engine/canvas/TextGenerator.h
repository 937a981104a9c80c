#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/TextAnchor.h"
#include "engine/core/Vector2.h"

namespace engine {

class Font;

/// Lays out a UTF-8 string with a font inside a box: line breaks, word wrapping (Latin at
/// spaces, Chinese between any two characters), alignment, vertical truncation and best fit.
/// Glyphs are rasterised at the on-screen pixel size and placed in canvas units.
class TextGenerator {
public:
    struct Settings {
        const Font* font = nullptr;
        int fontSize = 14;              ///< canvas units
        float scaleFactor = 1;          ///< screen pixels per canvas unit
        Vector2 extents{100, 100};      ///< box size in canvas units
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true;               ///< break lines at the box width
        bool truncate = true;           ///< drop lines that do not fit the box height
        float lineSpacing = 1;          ///< multiple of the font's line height
        bool bestFit = false;           ///< shrink (or grow) the size to fit the box
        int minSize = 10;
        int maxSize = 40;
    };
    /// One glyph quad, box-relative canvas units (origin at the box's bottom-left), and its atlas pixels.
    struct Quad {
        float x0, y0, x1, y1;
        int atlasX, atlasY, atlasWidth, atlasHeight;
    };
    struct Result {
        std::vector<Quad> quads;
        int fontSizeUsed = 0;
        int lineCount = 0;
        float width = 0;   ///< widest line, canvas units
        float height = 0;  ///< height of the laid-out lines, canvas units
    };

    /// Lays out `text`; every glyph it places is in the font's atlas when it returns.
    static Result Generate(std::string_view text, const Settings& settings);
    /// Width of the longest line without wrapping, canvas units.
    static float PreferredWidth(std::string_view text, const Settings& settings);
    /// Height of all lines wrapped at the box width (no truncation), canvas units.
    static float PreferredHeight(std::string_view text, const Settings& settings);

    /// Decodes UTF-8; malformed bytes become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view text);
};

} // namespace engine
