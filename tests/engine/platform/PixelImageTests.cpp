#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/platform/PixelImage.h"

using engine::PixelImage;

namespace {

std::string BigEndian(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG chunk with a zero checksum (the decoder does not check them).
std::string Chunk(const char* type, uint32_t declaredLength, const std::string& body) {
    return BigEndian(declaredLength) + type + body + BigEndian(0);
}

std::string Png(uint32_t width, uint32_t height, const std::string& afterHeader) {
    const std::string header = BigEndian(width) + BigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", 13, header) + afterHeader;
}

} // namespace

TEST(PixelImageTest, ImagesThatClaimMoreThanTheyHoldAreRefusedBeforeDecoding) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        // Found by fuzzing: 258 bytes whose IDAT chunk claimed 1.6 GB made the decoder reserve it.
        {"chunk longer than the file", Png(128, 128, Chunk("IDAT", 1627390381u, std::string(40, 'x'))),
         "PNG chunk \"IDAT\" at byte 33 claims 1627390381 bytes"},
        {"chunk length past 2^31", Png(1, 1, Chunk("tEXt", 0xFFFFFFF0u, "")), "PNG chunk \"tEXt\""},
        {"wider than a texture can be", Png(PixelImage::kMaxSide + 1, 1, Chunk("IEND", 0, "")), "8193x1 pixels"},
        {"taller than a texture can be", Png(2, 100000, Chunk("IEND", 0, "")), "2x100000 pixels"},
        {"cut off inside the header", Png(4, 4, "").substr(0, 20), "not a readable image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(PixelImage::Decode(c.bytes, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }

    // The checks pass what the encoder writes, large sides included.
    PixelImage wide(PixelImage::kMaxSide, 1, {1, 2, 3, 255});
    auto back = PixelImage::Decode(wide.EncodePng());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, wide.pixels);
}
