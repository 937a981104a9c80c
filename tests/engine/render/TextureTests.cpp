/*
 * Checks images, textures and quality settings by the values they hold in memory, without opening
 * a window. Pixels go through PNG encoding, files on disk and the resource loader and must come
 * back unchanged, with row 0 at the bottom throughout. Resource roots and quality settings are
 * shared by the whole program, so the tests that change them put a usual value back at their end.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/PixelImage.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

TEST(ImageTest, PngRoundTripKeepsPixelsAndBottomUpRows) {
    PixelImage image(3, 2, Color32(0, 0, 0, 255));
    image.at(0, 0) = Color32(255, 0, 0, 255);   // bottom-left
    // An alpha of 128 shows that transparency, too, comes through the round trip unchanged.
    image.at(2, 1) = Color32(0, 255, 0, 128);   // top-right
    std::string png = image.EncodePng();
    ASSERT_FALSE(png.empty());
    auto back = PixelImage::Decode(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, image.pixels);

    testing_support::TempDir dir;
    std::string error;
    EXPECT_TRUE(image.WritePng(dir.path() / "a.png", &error)) << error;
    // The parent folder does not exist and is not created for the caller; the error must name the
    // path.
    EXPECT_FALSE(image.WritePng(dir.path() / "missing" / "a.png", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(PixelImage().WritePng(dir.path() / "empty.png", &error));
}

TEST(TextureTest, TexturesLoadFromPngByResourcePathAndBadFilesAreNamed) {
    testing_support::TempDir dir;
    PixelImage image(4, 4, Color32(10, 20, 30, 255));
    image.at(0, 3) = Color32(255, 255, 255, 255);  // top-left
    dir.Write("Player/OriginalTexture.png", image.EncodePng());
    dir.Write("Player/Broken.png", "this is not a picture");
    Resources::SetRoots({dir.path()});
    auto texture = Resources::Load<Texture>("Player/OriginalTexture");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->resourcePath, "Player/OriginalTexture");
    EXPECT_EQ(texture->GetPixel(0, 3), Color32(255, 255, 255, 255));
    EXPECT_EQ(texture->GetPixel(1, 1), Color32(10, 20, 30, 255));
    // Compares pointers: a second load gives the same object, not an equal copy.
    EXPECT_EQ(Resources::Load<Texture>("Player/OriginalTexture"), texture);  // shared
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Texture>("Player/Broken"));
    EXPECT_TRUE(log.Contains("Broken.png"));
    EXPECT_FALSE(Resources::Load<Texture>("Player/Nothing"));
    // Later tests load from the project's assets, so the roots must not stay on the temporary
    // folder.
    Resources::SetRoots({std::filesystem::path(RAGDOLL_SOURCE_DIR) / "assets"});
}

TEST(TextureTest, RegionsAndResizesChangeThePixelsInMemory) {
    Texture atlas(4, 4, Texture::Format::Alpha8, false);
    const uint8_t block[] = {1, 2, 3, 4, 5, 6};
    // The block fills x 1..3 and y 2..3 row by row from the lower row: 1, 2, 3 go to y 2 and 4, 5,
    // 6 to y 3. So (2, 2) holds 2 and (3, 3) holds 6.
    atlas.SetRegion(1, 2, 3, 2, block);
    EXPECT_EQ(atlas.GetPixel(1, 2).a, 1);
    EXPECT_EQ(atlas.GetPixel(3, 3).a, 6);
    EXPECT_EQ(atlas.GetPixel(0, 2).a, 0);
    EXPECT_EQ(atlas.GetPixel(2, 2), Color32(255, 255, 255, 2));  // white with that alpha
    // Of this 2 by 2 block only texel (3, 3) lies inside the 4 by 4 texture; the rest is dropped.
    atlas.SetRegion(3, 3, 2, 2, std::vector<uint8_t>(4, 9));       // clipped at the edge
    EXPECT_EQ(atlas.GetPixel(3, 3).a, 9);
    const uint32_t version = atlas.version();
    atlas.Resize(8, 8);
    // A changed version tells users of the texture that what they hold is stale. Resizing also
    // empties it: 8 * 8 texels of one byte are 64 zeros.
    EXPECT_NE(atlas.version(), version);
    EXPECT_EQ(atlas.width(), 8);
    EXPECT_EQ(atlas.GetPixel(3, 3).a, 0);
    EXPECT_EQ(atlas.data().size(), 64u);
}

TEST(QualitySettingsTest, PresetsAndValuesAreKeptToWhatTheRendererSupports) {
    ASSERT_EQ(QualitySettings::presets().size(), 3u);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::active().name, "Low");
    // A level past the end becomes the last one, index 2.
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    // Requests drop to the nearest of 1, 2 and 4: 3 gives 2, and 8 gives 4.
    const std::pair<int, int> samples[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {8, 4}};
    for (auto [asked, got] : samples) {
        QualitySettings::SetAntiAliasing(asked);
        EXPECT_EQ(QualitySettings::antiAliasing(), got) << asked;
    }
    // Zero stays zero. Other sizes drop to a power of two and are held to 256..4096: 1500 gives
    // 1024, and 100 is raised to 256.
    const std::pair<int, int> shadows[] = {{0, 0}, {100, 256}, {1500, 1024}, {2048, 2048}, {9000, 4096}};
    for (auto [asked, got] : shadows) {
        QualitySettings::SetShadowResolution(asked);
        EXPECT_EQ(QualitySettings::shadowResolution(), got) << asked;
    }
    QualitySettings::SetRenderScale(2);
    EXPECT_EQ(QualitySettings::renderScale(), 1);
    QualitySettings::SetRenderScale(0.1f);
    EXPECT_EQ(QualitySettings::renderScale(), 0.25f);
    // A preset of one's own goes through the same limits, so 3 samples become 2 and a shadow size
    // of 700 becomes 512. Its level reads -1, as it is none of the built-in ones.
    QualityPreset own{"Mine", 0.5f, 3, 700, 20, true};
    QualitySettings::SetActivePreset(own);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), -1);
    EXPECT_EQ(QualitySettings::antiAliasing(), 2);
    EXPECT_EQ(QualitySettings::shadowResolution(), 512);
    EXPECT_TRUE(QualitySettings::active().opaqueTexture);
    QualitySettings::SetQualityLevel(2);
}

} // namespace
