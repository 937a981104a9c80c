/*
 * Packs glyph bitmaps into horizontal shelves of one square texture. Insert asks Place for a
 * position and calls Grow until the bitmap fits or another doubling would pass the maximum, then
 * copies the pixels in. Shelves are never moved, so slots handed out earlier stay correct until
 * Clear.
 */
#include "engine/canvas/GlyphAtlas.h"

#include <algorithm>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

namespace {
// Empty pixels around every glyph, so bilinear sampling never bleeds a neighbour in.
constexpr int kPadding = 1;
} // namespace

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : _texture(std::make_shared<Texture>(initialSize, initialSize, Texture::Format::Alpha8, false)),
      _maxSize(std::max(maxSize, initialSize)) {
    _texture->name = "GlyphAtlas";
    _texture->wrapMode = Texture::WrapMode::Clamp;
}

GlyphAtlas::~GlyphAtlas() = default;

int GlyphAtlas::width() const { return _texture->width(); }
int GlyphAtlas::height() const { return _texture->height(); }

uint8_t GlyphAtlas::CoverageAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    return _texture->data()[size_t(y) * size_t(width()) + size_t(x)];
}

bool GlyphAtlas::Place(int w, int h, Slot& out) {
    // A 10 x 12 glyph reserves 11 x 13 pixels, while its slot still reports 10 x 12.
    int pw = w + kPadding, ph = h + kPadding;
    // Best shelf: the lowest one tall enough, so small glyphs do not waste tall rows.
    Shelf* best = nullptr;
    for (Shelf& s : _shelves)
        if (s.height >= ph && s.cursorX + pw <= width() && (!best || s.height < best->height)) best = &s;
    if (!best) {
        if (_nextShelfY + ph > height() || pw > width()) return false;
        // The first glyph fixes the shelf's height; later ones must be no taller.
        _shelves.push_back({_nextShelfY, ph, 0});
        _nextShelfY += ph;
        best = &_shelves.back();
    }
    out = {best->cursorX, best->y, w, h};
    best->cursorX += pw;
    return true;
}

void GlyphAtlas::Grow() {
    int oldW = width(), oldH = height();
    // Copied out before the resize, then written back at the same origin so that existing slots
    // still match.
    std::vector<uint8_t> old(_texture->data().begin(), _texture->data().end());
    _texture->Resize(oldW * 2, oldH * 2);
    _texture->SetRegion(0, 0, oldW, oldH, old);
}

GlyphAtlas::InsertResult GlyphAtlas::Insert(int w, int h, const uint8_t* topDownRows, int pitch, Slot& out) {
    bool grew = false;
    while (!Place(w, h, out)) {
        // From 256 with a maximum of 4096, the size can double four times; at 4096 this returns
        // Full.
        if (width() * 2 > _maxSize) return InsertResult::Full;
        Grow();
        grew = true;
    }
    if (w > 0 && h > 0) {
        std::vector<uint8_t> block(size_t(w) * size_t(h));
        for (int row = 0; row < h; ++row) {
            const uint8_t* src = topDownRows + ptrdiff_t(row) * pitch;
            // Flips the rows to the texture's bottom-up order: with 3 rows, source row 0 lands in
            // block row 2.
            std::copy(src, src + w, block.begin() + ptrdiff_t(h - 1 - row) * w);
        }
        _texture->SetRegion(out.x, out.y, w, h, block);
    }
    return grew ? InsertResult::PlacedAfterGrowing : InsertResult::Placed;
}

void GlyphAtlas::Clear() {
    _shelves.clear();
    _nextShelfY = 0;
    _texture->Resize(width(), height());
}

} // namespace engine
