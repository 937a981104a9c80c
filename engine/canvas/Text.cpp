/*
 * Draws a string as textured quads and tells the layout system how large it would like to be.
 * Drawing goes from PopulateMesh through Layout to TextGenerator, while preferredWidth and
 * preferredHeight measure with a reduced set of settings. Each of the three paths keeps its last
 * result with the text and settings it came from and works again only when these differ, so fields
 * can be written directly without a dirty flag.
 */
#include "engine/canvas/Text.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Font.h"
#include "engine/canvas/LayoutRebuilder.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Texture.h"

namespace engine {

REFLECT_COMPONENT(Text) {
    // The caches are left out because they can be worked out again from these fields.
    type.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

namespace {
// Decides whether a cached result may be reused. It compares every field of Settings, so a field
// added there must be added here too, or changing it would leave old text on screen.
bool SameSettings(const TextGenerator::Settings& a, const TextGenerator::Settings& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.scaleFactor == b.scaleFactor && a.extents == b.extents &&
           a.alignment == b.alignment && a.wrap == b.wrap && a.truncate == b.truncate && a.lineSpacing == b.lineSpacing &&
           a.bestFit == b.bestFit && a.minSize == b.minSize && a.maxSize == b.maxSize;
}
} // namespace

Text::Text() {
    // Dark grey reads well on the bright panels the UI is made of.
    color = Color(0.196f, 0.196f, 0.196f, 1);
}

// The pointer is borrowed: the `font` field or the default font keeps the object alive.
const Font* Text::activeFont() const {
    return font ? font.get() : Font::Default().get();
}

float Text::CanvasScale() const {
    // Within a layout pass every element shares the pass's canvas; skip the walk up the tree.
    if (LayoutRebuilder::inPass()) return LayoutRebuilder::passScaleFactor();
    Canvas* c = canvas();
    // Nested canvases take the scale of their root; without a canvas, one unit counts as one
    // pixel.
    return c ? c->rootCanvas().scaleFactor() : 1.0f;
}

TextGenerator::Settings Text::MakeSettings(float scaleFactor) const {
    TextGenerator::Settings s;
    s.font = activeFont();
    s.fontSize = fontSize;
    s.scaleFactor = scaleFactor;
    RectTransform* rt = rectTransform();
    s.extents = rt ? rt->rect().size() : Vector2{};
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    s.lineSpacing = lineSpacing;
    s.bestFit = resizeTextForBestFit;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    return s;
}

const TextGenerator::Result& Text::Layout(float scaleFactor) {
    TextGenerator::Settings s = MakeSettings(scaleFactor);
    uint32_t rebuilds = s.font ? s.font->rebuildCount() : 0;
    // The rebuild count matters even when this text is unchanged: another text can cause an atlas
    // rebuild, which moves glyphs and makes the atlas positions in the cached quads stale.
    if (!_cache.valid || _cache.text != text || !SameSettings(_cache.settings, s) || _cache.rebuildCount != rebuilds) {
        _cache.result = TextGenerator::Generate(text, s);
        _cache.text = text;
        _cache.settings = s;
        _cache.valid = true;
        // Read after generating: the generation itself may have grown the atlas.
        _cache.rebuildCount = s.font ? s.font->rebuildCount() : 0;
    }
    return _cache.result;
}

void Text::PopulateMesh(UiMeshBuilder& builder) {
    const Font* f = activeFont();
    RectTransform* rt = rectTransform();
    if (!f || !rt || text.empty()) return;
    const TextGenerator::Result& r = Layout(builder.scaleFactor());
    Rect box = rt->rect();
    // Fetched after Layout, since new glyphs may have grown the atlas and the texture coordinates
    // must be divided by its present size. For example, atlasX 128 in a 512 wide atlas becomes
    // 0.25.
    const Texture& atlas = f->atlas().texture();
    float invW = 1.0f / float(atlas.width()), invH = 1.0f / float(atlas.height());
    for (const TextGenerator::Quad& q : r.quads) {
        // Quads start at the box's bottom-left corner, the mesh at the pivot. In a 100 wide box
        // with a centred pivot, box.x is -50, so a quad at x0 = 10 is drawn from -40.
        builder.AddRect(box.x + q.x0, box.y + q.y0, box.x + q.x1, box.y + q.y1, float(q.atlasX) * invW, float(q.atlasY) * invH,
                        float(q.atlasX + q.atlasWidth) * invW, float(q.atlasY + q.atlasHeight) * invH, color, &atlas);
    }
}

// Alignment, truncation and best fit keep their defaults here because they do not affect the
// measured size; changing them therefore does not cause a new measurement.
TextGenerator::Settings Text::MakeMeasureSettings() const {
    TextGenerator::Settings s;
    s.font = activeFont();
    s.fontSize = fontSize;
    s.scaleFactor = CanvasScale();
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.lineSpacing = lineSpacing;
    s.extents = {};
    return s;
}

// Layout asks for the preferred sizes several times a pass; measuring is cached until the text or
// what it is measured with changes.
float Text::preferredWidth() const {
    TextGenerator::Settings s = MakeMeasureSettings();
    if (!_preferredWidth.valid || _preferredWidth.text != text || !SameSettings(_preferredWidth.settings, s)) {
        _preferredWidth = {text, s, TextGenerator::PreferredWidth(text, s), true};
    }
    return _preferredWidth.value;
}

float Text::preferredHeight() const {
    TextGenerator::Settings s = MakeMeasureSettings();
    RectTransform* rt = rectTransform();
    // Set before the comparison so that a new width measures again, while a new height alone does
    // not.
    s.extents.x = rt ? rt->rect().width : 0;  // the wrapped height depends on the width only
    if (!_preferredHeight.valid || _preferredHeight.text != text || !SameSettings(_preferredHeight.settings, s)) {
        _preferredHeight = {text, s, TextGenerator::PreferredHeight(text, s), true};
    }
    return _preferredHeight.value;
}

} // namespace engine
