#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

/// An RGBA image in memory, rows bottom-up (row 0 is the bottom row, as GL and screen
/// coordinates count), for textures, read-backs and screenshots.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  ///< width * height, row by row from the bottom

    PixelImage() = default;
    PixelImage(int width, int height, Color32 fill = {0, 0, 0, 0});

    bool empty() const { return pixels.empty(); }
    /// The pixel at column x, row y from the bottom; x and y must be inside.
    Color32 at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    Color32& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

    /// The widest and tallest image Decode takes (a texture phones can hold; 256 MB of pixels).
    static constexpr int kMaxSide = 8192;
    /// Decodes PNG (or JPEG, BMP, TGA) bytes. On failure (unreadable, a PNG chunk longer than the
    /// file, more than kMaxSide pixels on a side) returns nothing and sets `error`.
    static std::optional<PixelImage> Decode(std::string_view bytes, std::string* error = nullptr);
    /// The image as PNG bytes.
    std::string EncodePng() const;
    /// Writes the image as a PNG file, atomically (a temporary file renamed over `path`).
    /// On failure returns false and sets `error`, naming the file.
    bool WritePng(const std::filesystem::path& path, std::string* error = nullptr) const;
};

} // namespace engine
