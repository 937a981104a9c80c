/*
 * Loads font faces through FreeType, finds installed fonts through fontconfig, and caches glyphs
 * and advances by character and pixel size. Find turns a pattern into a path and hands it to Load,
 * and Default keeps the outcome of one such search for the whole process. RequestGlyph renders a
 * glyph it has not cached, packs it into the atlas and notifies the listeners if the atlas grew or
 * was cleared, because texture coordinates computed earlier are then stale. Measuring reads
 * advances without rendering. All sizes share one FT_Face, so each size-dependent query must set
 * the pixel size before it reads the face.
 */
#include "engine/canvas/Font.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
// One list serves all fonts; a listener tells them apart by the Font it is passed. Ids count up
// from 1 and are not handed out again after an unsubscribe.
struct RebuiltListeners {
    struct Entry {
        int id;
        std::function<void(const Font&)> listener;
    };
    std::vector<Entry> entries;
    int nextId = 1;
};
// The list is built on first use, so a static initialiser elsewhere can subscribe without
// depending on initialisation order.
RebuiltListeners& Listeners() {
    static RebuiltListeners listeners;
    return listeners;
}

// Fontconfig 2.14 loses a few bytes while it parses its configuration files; the leak checker
// of sanitizer builds is paused over fontconfig calls so that it reports only our own leaks.
struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#endif
};

// The size fills the low 16 bits and the character sits above them: 'A' (0x41) at 32 px gives
// 0x410020. Sizes must stay below 65536 for keys to be distinct.
uint64_t GlyphKey(char32_t c, int size) { return (uint64_t(c) << 16) | uint64_t(size & 0xffff); }

// Whether the loaded glyph's outline stays within a few times its pixel size, as every real one does.
bool FitsRendering(FT_GlyphSlot slot, int pixelSize) {
    // A glyph that is not an outline, such as an embedded bitmap, has no control box to measure.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // Outline coordinates are in 1/64 pixel, hence the division below. At 32 px the limit is 8 *
    // 32 + 64 = 320 pixels per side.
    const double limit = 8.0 * pixelSize + 64.0;
    return double(box.xMax - box.xMin) / 64.0 <= limit && double(box.yMax - box.yMin) / 64.0 <= limit;
}

} // namespace

// FreeType handles plus everything that changes after loading. Font's const methods can fill these
// caches because the constness of a unique_ptr does not extend to the object it points to.
struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The size last given to FreeType; 0 until the first request.
    int currentSize = 0;
    GlyphAtlas atlas;
    uint32_t rebuilds = 0;
    bool reportedOversizedGlyph = false;
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::unordered_map<uint64_t, float> advances;

    // The face goes first, since closing the library also destroys the faces it still owns. The
    // null checks cover a Load that stopped halfway.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    // The only place that changes the face's size, so currentSize stays in step with it. Passing 0
    // as the width makes it equal to the height.
    void SetSize(int pixelSize) {
        if (pixelSize == currentSize) return;
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
        currentSize = pixelSize;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, int faceIndex) {
    // Owning the handles from the start lets each early return below release whatever was already
    // opened.
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        Log::Error("[Font.Load] FreeType could not start for " + file.string());
        return nullptr;
    }
    if (FT_New_Face(impl->library, file.c_str(), faceIndex, &impl->face) != 0) {
        Log::Error("[Font.Load] not a readable font file: " + file.string());
        return nullptr;
    }
    if (!FT_IS_SCALABLE(impl->face)) {
        Log::Error("[Font.Load] font has no outlines (bitmap fonts cannot scale): " + file.string());
        return nullptr;
    }
    // Character lookups pass Unicode code points, so the Unicode map has to be the active one.
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<Font> font(new Font(std::move(impl)));
    font->file = file.string();
    return font;
}

std::shared_ptr<Font> Font::Find(const std::string& pattern) {
    // A configuration of our own, dropped afterwards: fontconfig's shared one is never freed, and
    // its global state is not safe to share between threads without a lock anyway.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    [[maybe_unused]] LeakCheckPause pause;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return nullptr;
    std::shared_ptr<Font> font;
    if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()))) {
        // Both substitutions must precede the match: the first applies the configuration's rules,
        // the second fills in properties the pattern left open.
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pat, &result);
        FcPatternDestroy(pat);
        FcChar8* path = nullptr;
        int index = 0;
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // `path` points into `match`, so the font is loaded before the match is destroyed.
            font = Load(reinterpret_cast<const char*>(path), index);
        }
        if (match) FcPatternDestroy(match);
    }
    FcConfigDestroy(config);
    return font;
}

const std::shared_ptr<const Font>& Font::Default() {
    static std::once_flag once;
    static std::shared_ptr<const Font> font;
    // Concurrent first callers wait here until the search ends. A null outcome is kept too, so the
    // search and its messages are not repeated.
    std::call_once(once, [] {
        std::shared_ptr<Font> found = Find("sans:lang=zh-cn");
        // Fontconfig returns the closest font even when it lacks the requested language, so one
        // Simplified Chinese character is probed. Failing the probe only warns; the font is still
        // used.
        if (found && !found->HasCharacter(U'关')) {
            Log::Warning("[Font.Default] " + found->file + " has no Chinese glyphs; install fonts-wqy-microhei");
        }
        if (!found) found = Find("sans");
        if (!found) Log::Error("[Font.Default] fontconfig found no font; texts will not be drawn");
        else found->resourcePath = "";
        font = found;
    });
    return font;
}

void Font::RegisterLoader() {
    Resources::RegisterLoader<Font>({".ttf", ".otf", ".ttc"}, [](const ResourceFile& f) -> std::shared_ptr<const Font> {
        // No face index is passed, so a collection yields its first face.
        std::shared_ptr<Font> font = Load(f.file);
        if (font) font->resourcePath = f.resourcePath;
        return font;
    });
}

// FreeType leaves the name null when the font has none, and a std::string cannot be built from
// null.
std::string Font::familyName() const { return _impl->face->family_name ? _impl->face->family_name : ""; }

bool Font::HasCharacter(char32_t character) const { return FT_Get_Char_Index(_impl->face, FT_ULong(character)) != 0; }

Font::LineMetrics Font::GetLineMetrics(int pixelSize) const {
    _impl->SetSize(pixelSize);
    // These metrics are in 1/64 pixel: an ascender of 1184 becomes 18.5.
    const FT_Size_Metrics& m = _impl->face->size->metrics;
    return {float(m.ascender) / 64.0f, float(m.descender) / 64.0f, float(m.height) / 64.0f};
}

const Font::Glyph& Font::RequestGlyph(char32_t character, int pixelSize) const {
    Impl& impl = *_impl;
    uint64_t key = GlyphKey(character, pixelSize);
    auto found = impl.glyphs.find(key);
    if (found != impl.glyphs.end()) return found->second;

    impl.SetSize(pixelSize);
    FT_UInt index = FT_Get_Char_Index(impl.face, FT_ULong(character));
    // If loading or rendering fails, the glyph keeps its empty slot and is cached like that, so
    // the failure is not retried on every request.
    Glyph glyph;
    // Index 0 is the face's missing-glyph box, which is still rendered and cached below.
    glyph.present = index != 0;
    const bool loaded = FT_Load_Glyph(impl.face, index, FT_LOAD_DEFAULT) == 0;
    if (loaded && !FitsRendering(impl.face->glyph, pixelSize)) {
        // A broken font can draw a glyph thousands of pixels wide at any size: FreeType would
        // reserve its whole bitmap (found: 190 MB for one glyph of a 600-byte file).
        glyph.advance = float(impl.face->glyph->advance.x) / 64.0f;
        if (!impl.reportedOversizedGlyph)
            Log::Error("[Font] " + file + ": glyph " + std::to_string(uint32_t(character)) + " is far larger than its " +
                       std::to_string(pixelSize) + " px size; such glyphs are drawn blank");
        impl.reportedOversizedGlyph = true;
    } else if (loaded && FT_Render_Glyph(impl.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        FT_GlyphSlot g = impl.face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        glyph.bearingX = g->bitmap_left;
        glyph.bearingY = g->bitmap_top;
        glyph.advance = float(g->advance.x) / 64.0f;
        int w = int(bm.width), h = int(bm.rows);
        // A negative pitch means the rows are stored bottom row first.
        const uint8_t* first = bm.buffer;
        int pitch = bm.pitch;
        if (pitch < 0 && h > 0) {
            // Starts at the last stored row so that adding the pitch walks down the image: with 3
            // rows and a pitch of -8, the rows are read at bytes 16, 8 and 0.
            first = bm.buffer + ptrdiff_t(h - 1) * -pitch;
        }
        // A glyph without pixels, such as a space, takes no atlas room but keeps its advance.
        if (w > 0 && h > 0) {
            auto result = impl.atlas.Insert(w, h, first, pitch, glyph.slot);
            bool rebuilt = result == GlyphAtlas::InsertResult::PlacedAfterGrowing;
            if (result == GlyphAtlas::InsertResult::Full) {
                // Every cached slot goes with the cleared pixels; texts ask again after the notification.
                impl.atlas.Clear();
                // The advances cache survives, as it does not refer to atlas positions.
                impl.glyphs.clear();
                impl.atlas.Insert(w, h, first, pitch, glyph.slot);
                rebuilt = true;
            }
            if (rebuilt) {
                // Counted before the calls, so a listener that reads rebuildCount sees the new
                // value.
                ++impl.rebuilds;
                auto listeners = Listeners().entries;  // a listener may unsubscribe while we call it
                for (auto& e : listeners) e.listener(*this);
            }
        }
    }
    // Added only after a possible clear above, which would otherwise drop the new entry. Later
    // insertions leave the returned reference valid; clearing the map does not.
    return impl.glyphs.emplace(key, glyph).first->second;
}

float Font::GetAdvance(char32_t character, int pixelSize) const {
    Impl& impl = *_impl;
    uint64_t key = GlyphKey(character, pixelSize);
    // An already rendered glyph supplies its own advance, which spares a FreeType call.
    if (auto glyph = impl.glyphs.find(key); glyph != impl.glyphs.end()) return glyph->second.advance;
    auto found = impl.advances.find(key);
    if (found != impl.advances.end()) return found->second;
    impl.SetSize(pixelSize);
    FT_Fixed advance = 0;
    // With the same load flags as rasterising, so measured and drawn lines agree to the pixel.
    if (FT_Get_Advance(impl.face, FT_Get_Char_Index(impl.face, FT_ULong(character)), FT_LOAD_DEFAULT, &advance) != 0) advance = 0;
    // FT_Get_Advance reports scaled advances in 1/65536 pixel, unlike the glyph slot's 1/64:
    // 655360 here and 640 there both mean 10 pixels.
    float value = float(advance) / 65536.0f;
    impl.advances.emplace(key, value);
    return value;
}

float Font::GetKerning(char32_t left, char32_t right, int pixelSize) const {
    if (!FT_HAS_KERNING(_impl->face)) return 0;
    _impl->SetSize(pixelSize);
    FT_Vector delta{};
    // Kerning pairs are looked up by glyph index, not by character.
    FT_UInt l = FT_Get_Char_Index(_impl->face, FT_ULong(left));
    FT_UInt r = FT_Get_Char_Index(_impl->face, FT_ULong(right));
    if (FT_Get_Kerning(_impl->face, l, r, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return float(delta.x) / 64.0f;
}

const GlyphAtlas& Font::atlas() const { return _impl->atlas; }
uint32_t Font::rebuildCount() const { return _impl->rebuilds; }

int Font::SubscribeTextureRebuilt(std::function<void(const Font&)> listener) {
    RebuiltListeners& l = Listeners();
    int id = l.nextId++;
    l.entries.push_back({id, std::move(listener)});
    return id;
}

void Font::UnsubscribeTextureRebuilt(int id) {
    auto& entries = Listeners().entries;
    // An unknown or already removed id erases nothing.
    std::erase_if(entries, [id](const auto& e) { return e.id == id; });
}

} // namespace engine
