#pragma once
#include <memory>
#include <string>

#include "engine/core/Vector2.h"

namespace engine {
class Font;
}

class ShapeMesh;

/// Writes one line of text into a ShapeMesh as textured quads from a dynamic font's glyph atlas.
class TextMesh {
public:
    enum class HorizontalAlignment { Left = 0, Center = 1, Right = 2 };
    enum class VerticalAlignment { Top = 0, Middle = 1, Bottom = 2 };
    enum class HorizontalOverflow { Wrap = 0, Overflow = 1 };
    enum class VerticalOverflow { Truncate = 0, Overflow = 1 };
    enum class FontStyle { Normal = 0 };

    /// A glyph as laid out: pixels at the font's size, x right from the pen, y down from the top
    /// of the line; UV corners in the atlas.
    struct CharacterInfo {
        float advance = 0;
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        engine::Vector2 uvTopLeft, uvTopRight, uvBottomRight, uvBottomLeft;
    };

    TextMesh(ShapeMesh& mesh, std::shared_ptr<const engine::Font> font, int fontSize);

    /// The first line of `text` (up to a line feed; tabs as spaces) in the box of `width` × `height`
    /// at (x, y) with the pivot, scaled from the font's size to `fontSize` world units per line size.
    /// Characters the font lacks are drawn as "■". The overflow arguments do not change the result.
    void Text(const std::string& text, float fontSize, float x, float y, float width, float height,
              float pivotX = 0.5f, float pivotY = 0.5f, FontStyle fontStyle = FontStyle::Normal,
              HorizontalAlignment horizontalAlignment = HorizontalAlignment::Center,
              VerticalAlignment verticalAlignment = VerticalAlignment::Middle,
              HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap,
              VerticalOverflow verticalOverflow = VerticalOverflow::Overflow);
    /// One glyph quad at pen (x, y). Always true.
    bool AddChar(float x, float y, float scale, const CharacterInfo& ch);
    /// The laid-out glyph of `character`, or of "■" when the font has none; false without either.
    bool GetCharacterInfo(char32_t character, CharacterInfo& out) const;

private:
    ShapeMesh& _mesh;
    std::shared_ptr<const engine::Font> _font;
    int _fontSize;
};
