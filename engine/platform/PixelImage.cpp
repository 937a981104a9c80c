#include "engine/platform/PixelImage.h"

#include <cstring>
#include <limits>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/platform/AtomicFile.h"

namespace engine {

PixelImage::PixelImage(int width, int height, Color32 fill)
    : width(width), height(height), pixels(size_t(width) * size_t(height), fill) {}

namespace {

uint32_t BigEndian32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The decoder trusts the lengths a PNG's chunks declare and reserves memory for them before it
// reads them: a 300-byte file claiming a 1.6 GB chunk asked for 1.6 GB. Every chunk must fit in
// the bytes there are.
std::string PngChunkProblem(std::string_view bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return {};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint64_t length = BigEndian32(data + at);
        const std::string type(bytes.substr(at + 4, 4));
        if (length > bytes.size() - at - 12)
            return "PNG chunk \"" + type + "\" at byte " + std::to_string(at) + " claims " + std::to_string(length) +
                   " bytes, more than the file holds";
        if (type == "IEND") return {};
        at += 12 + size_t(length);
    }
    return {};  // cut off between chunks: the decoder says what is missing
}

} // namespace

std::optional<PixelImage> PixelImage::Decode(std::string_view bytes, std::string* error) {
    int w = 0, h = 0, channels = 0;
    if (bytes.size() > size_t(std::numeric_limits<int>::max())) {
        if (error) *error = "the image file is too large";
        return std::nullopt;
    }
    if (std::string problem = PngChunkProblem(bytes); !problem.empty()) {
        if (error) *error = "not a readable image (" + problem + ")";
        return std::nullopt;
    }
    if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &channels) &&
        (w > kMaxSide || h > kMaxSide)) {
        if (error) *error = "the image is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
                            std::to_string(kMaxSide) + " on a side";
        return std::nullopt;
    }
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
