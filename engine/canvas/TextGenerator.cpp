/*
 * Turns a string into positioned glyph quads, or only into a preferred size. Text is decoded to
 * code points, MakeLayout picks a whole pixel size and breaks the lines, and Generate then aligns
 * the lines and requests the glyphs. Line breaking and pen movement work in screen pixels, and
 * results are multiplied by unitsPerPixel to return to canvas units. Best fit repeats the same
 * line breaking at trial sizes, so the size it picks agrees with the final layout.
 */
#include "engine/canvas/TextGenerator.h"

#include <cmath>

#include "engine/canvas/Font.h"

namespace engine {

namespace {

// Newline is not included, as BreakLines handles it first. A no-break space is not listed either
// and is treated like a letter.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces: a line may break before or after any of their characters.
bool IsBreakAnywhere(char32_t c) {
    // Hangul syllables lie outside these ranges, so Korean text wraps at its spaces.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// Indexes count decoded code points, not UTF-8 bytes.
struct Line {
    size_t start = 0, end = 0;  ///< [start, end) of the code points; trailing blanks excluded
    float width = 0;            ///< pixels
};

struct Layout {
    int pixelSize = 0;
    float unitsPerPixel = 1;
    Font::LineMetrics metrics;
    std::vector<Line> lines;
    float widestLine = 0;  ///< pixels
};

// Ties a font to one pixel size so that line breaking and pen placement use the same advances. It
// keeps a reference, so the font must outlive it.
class Measurer {
public:
    Measurer(const Font& font, int pixelSize) : _font(font), _size(pixelSize) {}
    float Advance(char32_t c) {
        if (c < 0x20) return 0;
        // A tab is four spaces wide wherever it stands, with no tab stops; the ideographic space
        // 0x3000 keeps its own advance.
        return _font.GetAdvance(IsSpace(c) && c != 0x3000 ? U' ' : c, _size) * (c == U'\t' ? 4.0f : 1.0f);
    }
    float Kerning(char32_t a, char32_t b) { return a < 0x20 || b < 0x20 ? 0 : _font.GetKerning(a, b, _size); }

private:
    const Font& _font;
    int _size;
};

// Trailing blanks are not counted. Advances of 8 and 7 with a kerning of -1 give 14.
float LineWidth(const std::u32string& cps, size_t start, size_t end, Measurer& m) {
    while (end > start && IsSpace(cps[end - 1])) --end;
    float w = 0;
    for (size_t i = start; i < end; ++i) {
        if (i > start) w += m.Kerning(cps[i - 1], cps[i]);
        w += m.Advance(cps[i]);
    }
    return w;
}

void CloseLine(std::vector<Line>& lines, const std::u32string& cps, size_t start, size_t end, Measurer& m) {
    size_t trimmed = end;
    while (trimmed > start && IsSpace(cps[trimmed - 1])) --trimmed;
    lines.push_back({start, trimmed, LineWidth(cps, start, trimmed, m)});
}

// Fills lines greedily, with `x` as the width from `start` up to the current character. With 10
// pixels per character and a limit of 50, "aaa bbb" overflows at the second b; the search back
// finds the blank, the first line closes as "aaa" with width 30, and "bbb" starts the next.
std::vector<Line> BreakLines(const std::u32string& cps, Measurer& m, float maxWidth, bool wrap) {
    std::vector<Line> lines;
    size_t start = 0;
    float x = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        if (c == U'\n') {
            CloseLine(lines, cps, start, i, m);
            start = i + 1;
            x = 0;
            continue;
        }
        float advance = m.Advance(c) + (i > start ? m.Kerning(cps[i - 1], c) : 0);
        // Blanks may run past the edge because CloseLine trims them. Requiring i > start puts at
        // least one character on a line, even in a box narrower than a glyph.
        if (wrap && i > start && !IsSpace(c) && x + advance > maxWidth) {
            // The latest break opportunity after the line start: after a blank, or next to a
            // character of a script without spaces. Without one the word itself is cut.
            size_t breakAt = i;
            for (size_t j = i; j > start; --j) {
                if (IsSpace(cps[j - 1]) || IsBreakAnywhere(cps[j]) || IsBreakAnywhere(cps[j - 1])) {
                    breakAt = j;
                    break;
                }
            }
            CloseLine(lines, cps, start, breakAt, m);
            start = breakAt;
            while (start < i && IsSpace(cps[start])) ++start;
            // LineWidth drops blanks just before i, but the pen has to pass them, so the loop
            // below adds them back.
            x = LineWidth(cps, start, i, m);
            // Blanks that ended the previous line still count toward the next one's pen position.
            for (size_t k = i; k > start && IsSpace(cps[k - 1]); --k) x += m.Advance(cps[k - 1]);
            // Measured again because the kerning pair is gone when the new line starts at this
            // very character.
            advance = m.Advance(c) + (i > start ? m.Kerning(cps[i - 1], c) : 0);
        }
        x += advance;
    }
    // Empty text gives one empty line, and a final newline gives an empty line after it: "a\n" has
    // two.
    if (start < cps.size() || cps.empty() || cps.back() == U'\n') CloseLine(lines, cps, start, cps.size(), m);
    return lines;
}

// The font must not be null; the public methods check this first.
Layout MakeLayout(const std::u32string& cps, const TextGenerator::Settings& s, int fontSize) {
    Layout layout;
    layout.pixelSize = std::max(1, int(std::lround(float(fontSize) * s.scaleFactor)));
    // Uses the rounded size, not 1 / scaleFactor. Size 14 at scale 1.25 is 17.5, rounded to 18
    // pixels, so a unit is 14/18 per pixel and a 100 unit box wraps at about 128.6 pixels.
    layout.unitsPerPixel = float(fontSize) / float(layout.pixelSize);
    layout.metrics = s.font->GetLineMetrics(layout.pixelSize);
    Measurer m(*s.font, layout.pixelSize);
    layout.lines = BreakLines(cps, m, s.extents.x / layout.unitsPerPixel, s.wrap);
    for (const Line& l : layout.lines) layout.widestLine = std::max(layout.widestLine, l.width);
    return layout;
}

float LineAdvance(const Layout& l, float spacing) { return l.metrics.lineHeight * spacing; }

// The descender is negative below the baseline. With ascender 12, descender -3 and an advance of
// 18, three lines take 2 * 18 + 15 = 51 pixels.
float BlockHeight(const Layout& l, size_t lineCount, float spacing) {
    if (lineCount == 0) return 0;
    return float(lineCount - 1) * LineAdvance(l, spacing) + (l.metrics.ascender - l.metrics.descender);
}

// The inverse of BlockHeight: with those numbers a box of 51 holds three lines and one of 50 holds
// two. The small tolerances keep rounding errors from dropping a line that just fits.
size_t LinesThatFit(const Layout& l, float boxHeightPx, float spacing) {
    float first = l.metrics.ascender - l.metrics.descender;
    if (boxHeightPx + 1e-3f < first) return 0;
    float advance = LineAdvance(l, spacing);
    // Zero or negative spacing would break the division below, so all lines are kept.
    if (advance <= 0) return l.lines.size();
    return std::min(l.lines.size(), size_t(1 + std::floor((boxHeightPx - first) / advance + 1e-4f)));
}

bool Fits(const std::u32string& cps, const TextGenerator::Settings& s, int size) {
    Layout l = MakeLayout(cps, s, size);
    float h = BlockHeight(l, l.lines.size(), s.lineSpacing) * l.unitsPerPixel;
    float w = l.widestLine * l.unitsPerPixel;
    return h <= s.extents.y + 1e-3f && w <= s.extents.x + 1e-3f;
}

// Binary search for the largest fitting size, which relies on smaller sizes fitting whenever a
// larger one does. If even the minimum is too big, it is returned anyway. For 10 to 40 with 23 as
// the limit, it tries 25, 17, 21, 23 and 24.
int BestFitSize(const std::u32string& cps, const TextGenerator::Settings& s) {
    int lo = std::max(1, s.minSize), hi = std::max(lo, s.maxSize);
    if (!Fits(cps, s, lo)) return lo;
    while (lo < hi) {
        // Rounded up so that `lo = mid` makes progress when only two sizes are left.
        int mid = (lo + hi + 1) / 2;
        if (Fits(cps, s, mid)) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

} // namespace

std::u32string TextGenerator::DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char b = byte(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t c = 0;
        // The lead byte gives the length and the top bits, and each following byte adds six: E4 BD
        // A0 becomes 0x4F60.
        if ((b & 0xE0) == 0xC0) { extra = 1; c = b & 0x1F; }
        else if ((b & 0xF0) == 0xE0) { extra = 2; c = b & 0x0F; }
        else if ((b & 0xF8) == 0xF0) { extra = 3; c = b & 0x07; }
        bool ok = extra > 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + size_t(k) >= text.size() || (byte(i + size_t(k)) & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (byte(i + size_t(k)) & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // The minimum per length rejects overlong forms, such as C0 80 for zero; surrogates and
        // values above the Unicode range are refused too.
        if (!ok || c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            // One replacement per bad lead byte; the bytes after it are read afresh.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

TextGenerator::Result TextGenerator::Generate(std::string_view text, const Settings& s) {
    Result result;
    if (!s.font || s.fontSize <= 0 || s.scaleFactor <= 0) return result;
    std::u32string cps = DecodeUtf8(text);
    int size = s.bestFit ? BestFitSize(cps, s) : s.fontSize;
    result.fontSizeUsed = size;
    // Returns with a line count of 0, although BreakLines would report one empty line.
    if (cps.empty()) return result;

    // A glyph request can rebuild the atlas and move earlier glyphs; lay out again until one pass
    // runs without a rebuild (the second pass finds every glyph cached).
    for (int attempt = 0; attempt < 3; ++attempt) {
        uint32_t rebuilds = s.font->rebuildCount();
        result.quads.clear();
        Layout l = MakeLayout(cps, s, size);
        float u = l.unitsPerPixel;
        float boxW = s.extents.x / u, boxH = s.extents.y / u;
        size_t count = s.truncate ? LinesThatFit(l, boxH, s.lineSpacing) : l.lines.size();
        float blockH = BlockHeight(l, count, s.lineSpacing);
        // y runs upwards from the box's bottom. A 40 pixel block centred in a 100 pixel box has
        // its top at 100 - 60 * 0.5 = 70. A block taller than the box makes the difference
        // negative and, when centred, sticks out equally at both ends.
        float top = boxH - (boxH - blockH) * VerticalFractionFromTop(s.alignment);
        float baseline = top - l.metrics.ascender;
        Measurer m(*s.font, l.pixelSize);
        result.width = 0;
        for (size_t li = 0; li < count; ++li, baseline -= LineAdvance(l, s.lineSpacing)) {
            const Line& line = l.lines[li];
            result.width = std::max(result.width, line.width * u);
            float pen = (boxW - line.width) * HorizontalFraction(s.alignment);
            for (size_t i = line.start; i < line.end; ++i) {
                char32_t c = cps[i];
                if (i > line.start) pen += m.Kerning(cps[i - 1], c);
                float advance = m.Advance(c);
                if (c >= 0x20 && !IsSpace(c)) {
                    const Font::Glyph& g = s.font->RequestGlyph(c, l.pixelSize);
                    // Glyphs without a picture add no quad but still move the pen.
                    if (g.slot.width > 0 && g.slot.height > 0) {
                        // bearingY leads from the baseline up to the glyph's top edge, so the
                        // bottom is found by subtracting the height.
                        float x0 = pen + float(g.bearingX), y1 = baseline + float(g.bearingY);
                        result.quads.push_back({x0 * u, (y1 - float(g.slot.height)) * u, (x0 + float(g.slot.width)) * u, y1 * u,
                                                g.slot.x, g.slot.y, g.slot.width, g.slot.height});
                    }
                }
                pen += advance;
            }
        }
        result.lineCount = int(count);
        result.height = blockH * u;
        // An unchanged count means the atlas positions in all quads of this pass still hold.
        if (s.font->rebuildCount() == rebuilds) break;
    }
    return result;
}

// Explicit newlines still split the text, and best fit is ignored: the size is always fontSize.
float TextGenerator::PreferredWidth(std::string_view text, const Settings& s) {
    if (!s.font || s.fontSize <= 0 || s.scaleFactor <= 0) return 0;
    Settings unwrapped = s;
    unwrapped.wrap = false;
    Layout l = MakeLayout(DecodeUtf8(text), unwrapped, s.fontSize);
    return l.widestLine * l.unitsPerPixel;
}

float TextGenerator::PreferredHeight(std::string_view text, const Settings& s) {
    // Without the check for empty text, the one empty line from BreakLines would count as a full
    // line's height.
    if (!s.font || s.fontSize <= 0 || s.scaleFactor <= 0 || text.empty()) return 0;
    Layout l = MakeLayout(DecodeUtf8(text), s, s.fontSize);
    return BlockHeight(l, l.lines.size(), s.lineSpacing) * l.unitsPerPixel;
}

} // namespace engine
