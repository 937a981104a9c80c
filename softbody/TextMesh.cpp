/*
 * Turns the first line of a string into textured quads in a ShapeMesh. Text decodes the line, gets
 * each character's box and atlas corners from GetCharacterInfo, and has AddChar append one quad
 * per character while a pen moves right. The quads first go in against the top left corner of the
 * box, because the width of the line is known only after its last glyph. A second pass then shifts
 * just those vertices to the wanted alignment.
 */
#include "softbody/TextMesh.h"

#include <algorithm>

#include "engine/canvas/Font.h"
#include "softbody/ShapeMesh.h"

using engine::Vector2;

namespace {

constexpr char32_t kMissingGlyph = U'\u25A0';

// Decodes UTF-8 up to the first line feed; invalid bytes become U+FFFD.
std::u32string FirstLine(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6 && i + 1 < text.size()) { cp = char32_t(((c & 0x1F) << 6) | (text[i + 1] & 0x3F)); len = 2; }
        else if ((c >> 4) == 14 && i + 2 < text.size()) {
            // E2 96 A0 gives 0x2000 | 0x0580 | 0x0020 = 0x25A0.
            cp = char32_t(((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F));
            len = 3;
        } else if ((c >> 3) == 30 && i + 3 < text.size()) {
            cp = char32_t(((c & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F));
            len = 4;
        }
        i += len;
        if (cp == 10) break;
        out.push_back(cp == 9 ? U' ' : cp);
    }
    return out;
}

} // namespace

// The size is kept at 1 or more because Text divides by it.
TextMesh::TextMesh(ShapeMesh& mesh, std::shared_ptr<const engine::Font> font, int fontSize)
    : _mesh(mesh), _font(std::move(font)), _fontSize(std::max(fontSize, 1)) {}

bool TextMesh::GetCharacterInfo(char32_t character, CharacterInfo& out) const {
    if (!_font) return false;
    // A space the font lacks stays a space, so a gap does not turn into the box glyph.
    char32_t used = _font->HasCharacter(character) || character == U' ' ? character : kMissingGlyph;
    const engine::Font::Glyph& glyph = _font->RequestGlyph(used, _fontSize);
    float ascender = _font->GetLineMetrics(_fontSize).ascender;
    const engine::GlyphAtlas& atlas = _font->atlas();
    float w = float(std::max(atlas.width(), 1)), h = float(std::max(atlas.height(), 1));
    const auto& slot = glyph.slot;
    out.advance = glyph.advance;
    out.minX = float(glyph.bearingX);
    out.maxX = float(glyph.bearingX + slot.width);
    // Turns the bearing above the baseline into a distance below the line's top: ascender 20,
    // bearingY 15 and height 18 give minY 5 and maxY 23.
    out.minY = ascender - float(glyph.bearingY);
    out.maxY = out.minY + float(slot.height);
    // Atlas rows run bottom-up: the bitmap's top row is at y + height.
    float u0 = float(slot.x) / w, u1 = float(slot.x + slot.width) / w;
    float vBottom = float(slot.y) / h, vTop = float(slot.y + slot.height) / h;
    out.uvTopLeft = {u0, vTop};
    out.uvTopRight = {u1, vTop};
    out.uvBottomRight = {u1, vBottom};
    out.uvBottomLeft = {u0, vBottom};
    return true;
}

// The layout's y runs down and the mesh's up, hence the minus; the corners go round the quad from
// the top left, each with its own UV.
bool TextMesh::AddChar(float x, float y, float scale, const CharacterInfo& ch) {
    _mesh.BeginShape(ShapeMesh::QUADS);
    _mesh.Vertex(x + ch.minX * scale, y - ch.minY * scale, 0, ch.uvTopLeft.x, ch.uvTopLeft.y);
    _mesh.Vertex(x + ch.maxX * scale, y - ch.minY * scale, 0, ch.uvTopRight.x, ch.uvTopRight.y);
    _mesh.Vertex(x + ch.maxX * scale, y - ch.maxY * scale, 0, ch.uvBottomRight.x, ch.uvBottomRight.y);
    _mesh.Vertex(x + ch.minX * scale, y - ch.maxY * scale, 0, ch.uvBottomLeft.x, ch.uvBottomLeft.y);
    _mesh.EndShape();
    return true;
}

void TextMesh::Text(const std::string& text, float fontSize, float x, float y, float width, float height, float pivotX,
                    float pivotY, FontStyle, HorizontalAlignment horizontalAlignment,
                    VerticalAlignment verticalAlignment, HorizontalOverflow, VerticalOverflow) {
    if (text.empty() || !_font) return;
    float lineHeight = float(int(_font->GetLineMetrics(_fontSize).lineHeight));
    float s = fontSize / float(_fontSize);
    // Marks where this text begins, so shapes already in the mesh are not moved by the alignment.
    int firstVertex = _mesh.vertexCount;
    float ox = x - width * pivotX;
    float oy = y + (1 - pivotY) * height;
    float pen = 0, lineWidth = 0;
    for (char32_t c : FirstLine(text)) {
        CharacterInfo glyph;
        if (!GetCharacterInfo(c, glyph)) continue;
        AddChar(ox + pen, oy, s, glyph);
        lineWidth = pen + s * glyph.maxX;
        pen += s * glyph.advance;
    }
    float dx = 0, dy = 0;
    // Width 10 and a line of 6 give a shift of 4 for Right and 2 for Center. A line wider than the
    // box gives a negative shift, so Center overhangs both sides alike.
    if (horizontalAlignment == HorizontalAlignment::Right) dx = width - lineWidth;
    else if (horizontalAlignment == HorizontalAlignment::Center) dx = (width - lineWidth) * 0.5f;
    // Lowers the line: a scaled line height of 1 in a box of 4 gives -3 for Bottom and -1.5 for
    // Middle.
    if (verticalAlignment == VerticalAlignment::Bottom) dy = s * lineHeight - height;
    else if (verticalAlignment == VerticalAlignment::Middle) dy = (s * lineHeight - height) * 0.5f;
    if (horizontalAlignment == HorizontalAlignment::Left && verticalAlignment == VerticalAlignment::Top) return;
    // Capped by the capacity, so a count beyond it cannot lead past the vertex storage.
    int end = std::min(_mesh.vertexCount, _mesh.capacity());
    for (int i = firstVertex; i < end; ++i) {
        _mesh.vertices[size_t(i)].x += dx;
        _mesh.vertices[size_t(i)].y += dy;
    }
}
