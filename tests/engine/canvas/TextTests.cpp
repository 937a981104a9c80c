/*
 * Checks text from font file to drawn quads: glyphs rendered into a growing atlas, lines broken
 * and aligned by the generator, and a Text component whose texture coordinates must keep up with
 * the atlas. The generator tests need no scene; they pass settings and read back line counts,
 * sizes and quads. Tests that depend on the atlas's size or rebuild count load their own copy of
 * the font, since glyphs requested elsewhere would already have changed the shared one.
 */
#include "CanvasFixture.h"

#include <algorithm>
#include <filesystem>

#include "engine/canvas/Font.h"
#include "engine/core/Log.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextGenerator.h"
#include "engine/render/Texture.h"

using namespace canvas_test;

namespace {

// Counts the slot's pixels with coverage above 64, so faint edge pixels are not taken for ink. An
// empty slot gives 0.
int CoveredPixels(const GlyphAtlas& atlas, const GlyphAtlas::Slot& slot) {
    int covered = 0;
    for (int y = slot.y; y < slot.y + slot.height; ++y)
        for (int x = slot.x; x < slot.x + slot.width; ++x) covered += atlas.CoverageAt(x, y) > 64;
    return covered;
}

// The settings keep only a pointer to the font, so the font must outlive them.
TextGenerator::Settings Box(const Font& font, float width, float height, int size = 40) {
    TextGenerator::Settings s;
    s.font = &font;
    s.fontSize = size;
    s.extents = {width, height};
    return s;
}

} // namespace

TEST(FontTest, DefaultFontCoversLatinAndChinese) {
    auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->HasCharacter(U'关'));
    EXPECT_TRUE(font->HasCharacter(U'卡'));
    EXPECT_TRUE(font->HasCharacter(U'A'));
    const Font::Glyph& g = font->RequestGlyph(U'关', 48);
    EXPECT_TRUE(g.present);
    ASSERT_GT(g.slot.width, 20);
    ASSERT_GT(g.slot.height, 20);
    // A real ideograph: a good part of its box is ink.
    int covered = CoveredPixels(font->atlas(), g.slot);
    EXPECT_GT(covered, g.slot.width * g.slot.height / 10);
}

TEST(FontTest, AtlasGrowsOnDemandKeepsGlyphsAndNotifies) {
    auto font = Font::Load(Font::Default()->file);  // a fresh atlas, not shared with other tests
    ASSERT_NE(font, nullptr);
    int notified = 0;
    // The notification is shared by all fonts, so the callback has to pick out this one by
    // address.
    int id = Font::SubscribeTextureRebuilt([&](const Font& f) {
        if (&f == font.get()) ++notified;
    });
    // Copied by value, so the slot from before the growth can be compared with the one returned
    // after it.
    const Font::Glyph first = font->RequestGlyph(U'关', 64);
    int firstInk = CoveredPixels(font->atlas(), first.slot);
    int startWidth = font->atlas().width();
    for (char32_t c = 0x4E00; c < 0x4E00 + 60; ++c) font->RequestGlyph(c, 64);
    // The callback captures locals by reference and must be removed before they go out of scope.
    Font::UnsubscribeTextureRebuilt(id);

    EXPECT_GT(font->atlas().width(), startWidth);
    EXPECT_GE(notified, 1);
    // The counts can be compared directly because this font was freshly loaded and the
    // subscription came before its first glyph request.
    EXPECT_EQ(uint32_t(notified), font->rebuildCount());
    EXPECT_EQ(font->atlas().texture().width(), font->atlas().width());
    // Growing copied the old pixels: the first glyph is still where it was, with the same ink.
    const Font::Glyph& again = font->RequestGlyph(U'关', 64);
    EXPECT_EQ(again.slot.x, first.slot.x);
    EXPECT_EQ(again.slot.y, first.slot.y);
    EXPECT_EQ(CoveredPixels(font->atlas(), again.slot), firstInk);
}

TEST(TextGeneratorTest, WrapsLatinAtSpacesAndChineseBetweenCharacters) {
    const Font& font = *Font::Default();
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    const Case cases[] = {
        {"Hello", 1000, 1},
        {"Hello world again", 1000, 1},
        {"Hello world again", 150, 3},
        {"Line one\nLine two", 1000, 2},
        {"关卡关卡关卡", 1000, 1},
        {"关卡关卡关卡", 90, 3},  // two 40-unit ideographs per line
        {"Supercalifragilistic", 100, 4},  // one word longer than the box is cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The box is 2000 high so that truncation cannot lower the line count; only the width
        // decides it.
        auto r = TextGenerator::Generate(c.text, Box(font, c.width, 2000));
        EXPECT_EQ(r.lineCount, c.lines);
        EXPECT_LE(r.width, c.width + 0.01f);
        for (const auto& q : r.quads) EXPECT_LE(q.x1, c.width + 4);  // glyph ink may overhang its advance slightly
    }
}

TEST(TextGeneratorTest, AlignmentTruncationAndBestFit) {
    const Font& font = *Font::Default();
    auto settings = Box(font, 600, 100);
    settings.alignment = TextAnchor::MiddleCenter;
    auto centred = TextGenerator::Generate("关卡 7", settings);
    ASSERT_FALSE(centred.quads.empty());
    // The text stays on one line, so the first quad is the leftmost and the last is the rightmost.
    float left = centred.quads.front().x0, right = centred.quads.back().x1;
    // The box is 600 wide, so its centre is 300. The margin allows for ink that does not fill the
    // glyphs' advances evenly.
    EXPECT_NEAR((left + right) / 2, 300, 6);
    // Starting from opposite extremes lets the first quad replace both values.
    float bottom = 1e9f, top = -1e9f;
    for (auto& q : centred.quads) {
        bottom = std::min(bottom, q.y0);
        top = std::max(top, q.y1);
    }
    EXPECT_NEAR((bottom + top) / 2, 50, 8);

    // A box one line tall shows one line of three.
    auto truncated = TextGenerator::Generate("one\ntwo\nthree", Box(font, 600, 50));
    EXPECT_EQ(truncated.lineCount, 1);

    // Best fit picks the largest size whose lines fit the box.
    auto fit = Box(font, 300, 120);
    fit.bestFit = true;
    fit.minSize = 10;
    fit.maxSize = 200;
    auto best = TextGenerator::Generate("Retry the level", fit);
    // Strict bounds show that the size came from the search and was not just one of the two
    // limits.
    EXPECT_GT(best.fontSizeUsed, 10);
    EXPECT_LT(best.fontSizeUsed, 200);
    EXPECT_LE(best.height, 120.01f);
    EXPECT_LE(best.width, 300.01f);
    // One size larger must overflow, which proves that the chosen size was the largest. Best fit
    // is turned off so that this size is used as given, and truncation so that dropped lines
    // cannot hide the overflow.
    fit.fontSize = best.fontSizeUsed + 1;
    fit.bestFit = false;
    fit.truncate = false;
    auto bigger = TextGenerator::Generate("Retry the level", fit);
    EXPECT_TRUE(bigger.height > 120 || bigger.width > 300);
}

TEST(TextGeneratorTest, Utf8DecodingReplacesMalformedBytes) {
    EXPECT_EQ(TextGenerator::DecodeUtf8("关卡 7"), std::u32string(U"关卡 7"));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape. One bad byte becomes one replacement character, and decoding resumes at the
    // next byte.
    EXPECT_EQ(TextGenerator::DecodeUtf8("a\xFF" "b"), std::u32string(U"a\uFFFDb"));
    // These are the first two of the three bytes of 关. Each stranded byte gets its own replacement
    // character.
    EXPECT_EQ(TextGenerator::DecodeUtf8("\xE5\x85"), std::u32string(U"\uFFFD\uFFFD"));   // cut short
    EXPECT_EQ(TextGenerator::DecodeUtf8("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD"));   // overlong '/'
}

class TextComponentTest : public CanvasFixture {};

TEST_F(TextComponentTest, TextQuadsFollowTheAtlasAfterItGrows) {
    auto font = Font::Load(Font::Default()->file);
    ASSERT_NE(font, nullptr);
    RectTransform& rt = Element("Level", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200});
    Text* text = rt.gameObject().AddComponent<Text>();
    text->font = font;
    text->fontSize = 60;
    text->text = "关卡 7";
    Layout();
    // Builds the draw list anew on each call, so the coordinates reflect the atlas as it is at
    // that moment.
    auto uvOfFirstGlyph = [&] {
        const UiDrawList& list = scene.Service<CanvasSystem>().BuildDrawList();
        const UiDrawList::Element* e = list.Find(text->instanceId());
        EXPECT_NE(e, nullptr);
        EXPECT_EQ(list.batches.back().texture, &font->atlas().texture());
        return list.vertices[e->firstVertex].uv;
    };
    Vector2 before = uvOfFirstGlyph();
    for (char32_t c = 0x4E00; c < 0x4E00 + 60; ++c) font->RequestGlyph(c, 64);
    ASSERT_GT(font->rebuildCount(), 0u);
    // No Layout() runs after the growth: building the draw list alone has to pick up the new
    // coordinates.
    Vector2 after = uvOfFirstGlyph();
    // Same pixels, larger texture: the normalised coordinates shrink by the growth factor.
    float growth = float(font->atlas().width()) / 256.0f;
    EXPECT_NEAR(after.x * growth, before.x, 1e-5f);
    EXPECT_NEAR(after.y * growth, before.y, 1e-5f);
    EXPECT_EQ(text->lineCount(), 1);
}

TEST(FontFileTest, AGlyphFarLargerThanItsSizeIsDrawnBlankWithOneErrorNamingTheFile) {
    const std::filesystem::path corpus = std::filesystem::path(RAGDOLL_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "font";
    auto sound = Font::Load(corpus / "tiny.ttf");
    ASSERT_TRUE(sound);
    EXPECT_GT(sound->RequestGlyph(U'A', 32).slot.width, 0) << "a sound glyph still renders";

    // Found by fuzzing: a 564-byte font whose glyph made FreeType reserve 190 MB for its bitmap.
    const std::filesystem::path broken = corpus / "glyph_larger_than_its_size";
    auto font = Font::Load(broken);
    ASSERT_TRUE(font);
    // Capturing starts after both fonts have loaded, so only messages from the glyph requests
    // below are counted.
    engine::LogCapture log;
    // Four characters at two sizes make eight requests, yet the font may report only one error, so
    // a damaged file cannot flood the log.
    for (char32_t c : {U'A', U'g', U'\u5173', U'\u00e9'})
        for (int size : {12, 32}) font->RequestGlyph(c, size);
    // An ASSERT, because the failure messages below read the first log entry and need it to exist.
    ASSERT_EQ(log.Count(engine::Log::Level::Error), 1);
    EXPECT_TRUE(log.Contains(broken.string())) << log.messages()[0].text;
    EXPECT_TRUE(log.Contains("drawn blank")) << log.messages()[0].text;
}
