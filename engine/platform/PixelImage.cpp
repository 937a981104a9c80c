#include "engine/platform/PixelImage.h"

#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/platform/AtomicFile.h"

namespace engine {

PixelImage::PixelImage(int width, int height, Color32 fill)
    : width(width), height(height), pixels(size_t(width) * size_t(height), fill) {}

std::optional<PixelImage> PixelImage::Decode(std::string_view bytes, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The thread-safe flag form is not used: rows are flipped here instead, so decoding on a
    // loader thread cannot race with another decode.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h,
                                          &channels, 4);
    if (!data) {
        if (error) *error = std::string("not a readable image (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    PixelImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * size_t(h));
    const size_t rowBytes = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&image.pixels[size_t(h - 1 - y) * size_t(w)], data + size_t(y) * rowBytes, rowBytes);
    stbi_image_free(data);
    return image;
}

std::string PixelImage::EncodePng() const {
    if (empty()) return {};
    std::string out;
    // PNG stores rows top-down: start at the top row and step backwards through memory.
    const auto* top = reinterpret_cast<const unsigned char*>(&pixels[size_t(height - 1) * size_t(width)]);
    stbi_write_png_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size)); },
        &out, width, height, 4, top, -width * 4);
    return out;
}

bool PixelImage::WritePng(const std::filesystem::path& path, std::string* error) const {
    if (empty()) {
        if (error) *error = path.string() + ": the image is empty";
        return false;
    }
    std::string png = EncodePng();
    if (png.empty()) {
        if (error) *error = path.string() + ": PNG encoding failed";
        return false;
    }
    return WriteFileAtomically(path, png, error);
}

} // namespace engine
