#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/canvas/GlyphAtlas.h"

namespace engine {

class Texture;

/// A font face read with FreeType, with a glyph atlas that grows as texts ask for new
/// characters and sizes. Shared read-only as std::shared_ptr<const Font>; the atlas inside is
/// a cache that fills on demand. Glyph requests are main-thread only; loading may happen anywhere.
class Font {
public:
    /// One rasterised glyph at one pixel size. Pixel units; y up from the baseline.
    struct Glyph {
        GlyphAtlas::Slot slot;  ///< where the bitmap sits in the atlas (empty for blanks)
        int bearingX = 0;       ///< pen to the bitmap's left edge
        int bearingY = 0;       ///< baseline to the bitmap's top edge
        float advance = 0;      ///< pen movement to the next glyph
        bool present = false;   ///< the face has this character (else the face's missing-glyph box)
    };
    /// Vertical metrics at one pixel size, in pixels.
    struct LineMetrics {
        float ascender = 0;   ///< baseline to the top of tall glyphs (positive)
        float descender = 0;  ///< baseline to the bottom of descenders (negative)
        float lineHeight = 0; ///< baseline to baseline
    };

    std::string resourcePath;  ///< "Fonts/Rounded" when loaded as a resource
    std::string file;          ///< the font file

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Opens face `faceIndex` of a font file (TrueType, OpenType, collections). Null, with one
    /// error naming the file, when FreeType cannot read it.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file, int faceIndex = 0);
    /// The font fontconfig chooses for a pattern ("sans:lang=zh-cn"), or null.
    static std::shared_ptr<Font> Find(const std::string& pattern);
    /// The UI font: a sans face covering Latin and Simplified Chinese, found once through fontconfig.
    /// Null (logged once) when the machine has no font at all.
    static const std::shared_ptr<const Font>& Default();
    /// Registers the resource loader (".ttf", ".otf", ".ttc"); done at start-up.
    static void RegisterLoader();

    /// The face's family name ("WenQuanYi Micro Hei").
    std::string familyName() const;
    /// Whether the face has a glyph for `character`.
    bool HasCharacter(char32_t character) const;
    LineMetrics GetLineMetrics(int pixelSize) const;
    /// The glyph of `character` at `pixelSize`, rasterised into the atlas on first use. The pointer
    /// is valid until the next request (a request may rebuild the atlas). Main thread.
    const Glyph& RequestGlyph(char32_t character, int pixelSize) const;
    /// Pen movement after `character` at `pixelSize`, in pixels, without rasterising it (measuring).
    float GetAdvance(char32_t character, int pixelSize) const;
    /// Extra pen movement between two characters, in pixels (usually negative or 0).
    float GetKerning(char32_t left, char32_t right, int pixelSize) const;

    const GlyphAtlas& atlas() const;
    /// Increases whenever the atlas grows or is cleared, so that cached text geometry is remade.
    uint32_t rebuildCount() const;

    /// Calls `listener` whenever any font's atlas has been rebuilt (grown or cleared); returns an
    /// id for Unsubscribe. Listeners run on the main thread inside the glyph request that caused it.
    static int SubscribeTextureRebuilt(std::function<void(const Font&)> listener);
    static void UnsubscribeTextureRebuilt(int id);

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
