/*
 * Keeps pixels in CPU memory and brings an OpenGL texture up to date when GpuTexture is called.
 * Writers change _pixels and mark either the whole image or a rectangle as dirty; GpuTexture
 * uploads that part and clears the marks. Filter and wrap modes are tracked apart from the pixels,
 * so changing them costs no upload. If the GL texture is no longer live, a new one is filled from
 * the CPU copy.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/render/Gl.h"
#include "engine/platform/PixelImage.h"

namespace engine {

// Sizes are at least 1 by 1, so a request for 0 by 5 gives 1 by 5, zero filled.
Texture::Texture(int width, int height, Format format, bool mipmaps)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _format(format), _mipmaps(mipmaps) {
    _pixels.assign(size_t(_width) * size_t(_height) * size_t(bytesPerPixel()), 0);
}

Texture::Texture(const PixelImage& image, bool mipmaps) : Texture(image.width, image.height, Format::RGBA32, mipmaps) {
    if (!image.empty()) std::memcpy(_pixels.data(), image.pixels.data(), _pixels.size());
}

// Allocates no pixels: GetPixel then returns a default colour and SetPixel does nothing. The
// unnamed bool only selects this overload.
Texture::Texture(int width, int height, bool) : _width(std::max(width, 1)), _height(std::max(height, 1)), _mipmaps(false) {}

Texture::~Texture() {
    if (_gpu.live()) glDeleteTextures(1, &_gpu.id);
}

// Returns null when decoding fails, with the error pointer handed on to the decoder.
std::shared_ptr<Texture> Texture::Decode(std::string_view bytes, std::string name, std::string* error) {
    auto image = PixelImage::Decode(bytes, error);
    if (!image) return nullptr;
    auto texture = std::make_shared<Texture>(*image);
    texture->name = std::move(name);
    return texture;
}

// Built on the first call and shared by every caller after that.
std::shared_ptr<const Texture> Texture::white() {
    static const std::shared_ptr<const Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1, Format::RGBA32, false);
        t->name = "White";
        // One texel reads the same either way; software rasterizers sample unfiltered textures far cheaper.
        t->filterMode = FilterMode::Point;
        t->SetPixel(0, 0, Color32(255, 255, 255, 255));
        t->Apply();
        return t;
    }();
    return white;
}

// Coordinates outside the image read the nearest edge pixel, while SetPixel ignores them. Rows are
// stored one after another: at width 4 in RGBA32, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 =
// 36.
Color32 Texture::GetPixel(int x, int y) const {
    if (_pixels.empty()) return {};
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * size_t(bytesPerPixel())];
    if (_format == Format::Alpha8) return {255, 255, 255, p[0]};
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Color32 color) {
    if (_pixels.empty() || x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * size_t(bytesPerPixel())];
    if (_format == Format::Alpha8) {
        p[0] = color.a;
    } else {
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
        p[3] = color.a;
    }
    // Nothing is marked dirty here, so a live GL texture keeps its old contents until Apply is
    // called. This lets many pixels be set for one upload.
    ++_version;
}

// Expects one colour per pixel, in row order. An Alpha8 texture keeps only the alpha of each
// colour.
void Texture::SetPixels32(std::span<const Color32> pixels) {
    assert(pixels.size() == size_t(_width) * size_t(_height));
    if (_format == Format::RGBA32) {
        std::memcpy(_pixels.data(), pixels.data(), std::min(_pixels.size(), pixels.size() * 4));
    } else {
        for (size_t i = 0; i < pixels.size() && i < _pixels.size(); ++i) _pixels[i] = pixels[i].a;
    }
    Apply();
}

void Texture::SetPixelData(std::span<const uint8_t> bytes) {
    assert(bytes.size() == _pixels.size());
    // The smaller size bounds the copy even when asserts are compiled out.
    std::memcpy(_pixels.data(), bytes.data(), std::min(bytes.size(), _pixels.size()));
    Apply();
}

// Clips the rectangle to the texture, while the source keeps its full row length w. With x = -2
// and w = 5, columns 0 to 2 are written and each source row starts 2 pixels in.
void Texture::SetRegion(int x, int y, int w, int h, std::span<const uint8_t> bytes) {
    const size_t bpp = size_t(bytesPerPixel());
    assert(bytes.size() >= size_t(w) * size_t(h) * bpp);
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, _width), y1 = std::min(y + h, _height);
    if (x0 >= x1 || y0 >= y1 || _pixels.empty()) return;
    for (int row = y0; row < y1; ++row) {
        const uint8_t* src = bytes.data() + (size_t(row - y) * size_t(w) + size_t(x0 - x)) * bpp;
        std::memcpy(&_pixels[(size_t(row) * size_t(_width) + size_t(x0)) * bpp], src, size_t(x1 - x0) * bpp);
    }
    ++_version;
    MarkDirty(x0, y0, x1, y1);
}

// The old contents are dropped, not scaled.
void Texture::Resize(int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    _pixels.assign(size_t(_width) * size_t(_height) * size_t(bytesPerPixel()), 0);
    Apply();
}

void Texture::Apply() {
    ++_version;
    _dirtyAll = true;
}

// Grows one rectangle to cover all changes, including what lies between them: columns 0 to 4 and
// 10 to 12 become 0 to 12. A pending full upload already covers any region.
void Texture::MarkDirty(int x0, int y0, int x1, int y1) {
    if (_dirtyAll) return;
    if (_dirtyX0 >= _dirtyX1) {
        _dirtyX0 = x0; _dirtyY0 = y0; _dirtyX1 = x1; _dirtyY1 = y1;
        return;
    }
    _dirtyX0 = std::min(_dirtyX0, x0);
    _dirtyY0 = std::min(_dirtyY0, y0);
    _dirtyX1 = std::max(_dirtyX1, x1);
    _dirtyY1 = std::max(_dirtyY1, y1);
}

// Expects the texture to be bound to the target, since GL stores these settings in the bound
// texture.
void Texture::ApplySampler(uint32_t target) const {
    if (_samplerSet && _appliedFilter == filterMode && _appliedWrap == wrapMode) return;
    GLint wrap = wrapMode == WrapMode::Repeat ? GL_REPEAT : (wrapMode == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT);
    GLint mag = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    // Mipmap filters are used only when levels are generated; GL treats a texture as incomplete if
    // its filter needs levels it lacks.
    if (_mipmaps) min = filterMode == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST
                      : (filterMode == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    _appliedFilter = filterMode;
    _appliedWrap = wrapMode;
    _samplerSet = true;
}

// Needs a current GL context and returns 0 without a graphics device. When nothing has changed it
// returns without binding, so callers must bind the id themselves.
uint32_t Texture::GpuTexture() const {
    if (!GraphicsDevice::available()) return 0;
    const bool fresh = !_gpu.live();
    if (fresh) {
        _gpu = {};
        glGenTextures(1, &_gpu.id);
        _gpu.generation = GraphicsDevice::generation();
        // A new GL texture has neither pixels nor sampler settings, so both are forced to be sent
        // again.
        _samplerSet = false;
        _dirtyAll = true;
    }
    const bool partial = !_dirtyAll && _dirtyX0 < _dirtyX1;
    if (!_dirtyAll && !partial && _samplerSet && _appliedFilter == filterMode && _appliedWrap == wrapMode) return _gpu.id;

    glBindTexture(GL_TEXTURE_2D, _gpu.id);
    const bool alpha = _format == Format::Alpha8;
    const GLenum format = alpha ? GL_RED : GL_RGBA;
    // With an alignment of 4, GL would expect a 5-byte row of a one-channel image to be padded to
    // 8, but these rows are tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, alpha ? 1 : 4);
    if (_dirtyAll || _gpuWidth != _width || _gpuHeight != _height) {
        glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, _width, _height, 0, format, GL_UNSIGNED_BYTE, _pixels.data());
        if (alpha) {
            // One-channel textures read as white with that alpha, so text and masks tint like images.
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
        }
        _gpuWidth = _width;
        _gpuHeight = _height;
    } else if (partial) {
        // These settings let GL find the rectangle inside the full image, so the pointer stays at
        // the first pixel. They are global state and are reset below so that later uploads are not
        // skewed.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, _width);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, _dirtyX0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, _dirtyY0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, _dirtyX0, _dirtyY0, _dirtyX1 - _dirtyX0, _dirtyY1 - _dirtyY0, format, GL_UNSIGNED_BYTE,
                        _pixels.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    }
    // Smaller levels are derived from level 0, so this must follow the upload; a change of sampler
    // alone skips it.
    if ((_dirtyAll || partial) && _mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    _dirtyAll = false;
    // Equal x edges mean an empty rectangle, so the y edges need no reset.
    _dirtyX0 = _dirtyX1 = 0;
    ApplySampler(GL_TEXTURE_2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return _gpu.id;
}

} // namespace engine
