#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture;

/// A coverage texture that glyph bitmaps are packed into, row by row. It starts small and doubles
/// when a glyph does not fit, keeping every glyph where it was (only the texture size, and so
/// the normalised coordinates, change). At its largest size a full atlas is cleared instead.
class GlyphAtlas {
public:
    /// A placed bitmap in pixels, (x, y) its bottom-left corner, rows bottom-up.
    struct Slot {
        int x = 0, y = 0, width = 0, height = 0;
    };
    enum class InsertResult { Placed, PlacedAfterGrowing, Full };

    explicit GlyphAtlas(int initialSize = 256, int maxSize = 4096);
    ~GlyphAtlas();

    int width() const;
    int height() const;
    /// The texture the text quads sample (format Alpha8).
    const Texture& texture() const { return *_texture; }
    /// Coverage at pixel (x, y), y from the bottom (tests).
    uint8_t CoverageAt(int x, int y) const;

    /// Copies a `w` x `h` bitmap whose rows run top-down `pitch` bytes apart (as FreeType gives them).
    /// Full means the atlas is at its largest size and has no room left: clear it and retry.
    InsertResult Insert(int w, int h, const uint8_t* topDownRows, int pitch, Slot& out);
    /// Forgets every glyph, keeping the size.
    void Clear();

private:
    struct Shelf {
        int y = 0, height = 0, cursorX = 0;
    };
    bool Place(int w, int h, Slot& out);
    void Grow();

    std::shared_ptr<Texture> _texture;
    std::vector<Shelf> _shelves;
    int _nextShelfY = 0;
    int _maxSize;
};

} // namespace engine
