#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

struct PixelImage;

/// A 2D image sampled by materials: pictures loaded from PNG files ("Player/OriginalTexture"),
/// textures built in code (glyph atlases, generated patterns), and, through RenderTexture, the
/// images cameras draw. The pixels stay in memory (so headless runs and tests can read them);
/// the GPU copy is made or refreshed the next time the renderer binds the texture after Apply.
/// Shared assets are held as std::shared_ptr<const Texture>.
class Texture {
public:
    enum class Format {
        RGBA32,  ///< four bytes per pixel
        Alpha8,  ///< one byte per pixel, sampled as white with that alpha (glyph atlases, masks)
    };
    enum class FilterMode { Point, Bilinear, Trilinear };
    enum class WrapMode { Repeat, Clamp, Mirror };

    std::string name;
    std::string resourcePath;  ///< the path it was loaded from; empty for textures made in code
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    /// A texture of the given size in pixels, all pixels transparent black.
    Texture(int width, int height, Format format = Format::RGBA32, bool mipmaps = true);
    /// A texture holding `image` (rows bottom-up).
    explicit Texture(const PixelImage& image, bool mipmaps = true);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Decodes a PNG file's bytes; null with `error` set when they are not an image.
    static std::shared_ptr<Texture> Decode(std::string_view bytes, std::string name, std::string* error = nullptr);
    /// A 1x1 opaque white texture: what a material without a texture samples.
    static std::shared_ptr<const Texture> white();

    int width() const { return _width; }
    int height() const { return _height; }
    Format format() const { return _format; }
    bool mipmaps() const { return _mipmaps; }
    /// Bytes per pixel of the format.
    int bytesPerPixel() const { return _format == Format::RGBA32 ? 4 : 1; }

    // ---- pixels (rows bottom-up, (0, 0) the bottom-left pixel) ----
    /// Raw pixel bytes, row by row from the bottom.
    std::span<const uint8_t> data() const { return _pixels; }
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);
    /// Replaces every pixel; `pixels` must hold width * height entries.
    void SetPixels32(std::span<const Color32> pixels);
    /// Replaces every pixel from raw bytes of the texture's format.
    void SetPixelData(std::span<const uint8_t> bytes);
    /// Copies a block of `w` x `h` pixels of raw bytes (tightly packed rows, bottom-up) to (x, y).
    /// Only that block is sent to the GPU at the next bind.
    void SetRegion(int x, int y, int w, int h, std::span<const uint8_t> bytes);
    /// Changes the size, clearing every pixel to transparent black (a grown glyph atlas redraws).
    void Resize(int width, int height);
    /// Marks the whole texture for upload at its next bind (after SetPixel or SetPixels32).
    void Apply();
    /// Bumped by every change of pixels or size; lets atlas users notice a rebuild.
    uint32_t version() const { return _version; }

    // ---- GPU side (the render module) ----
    /// The GL texture to sample, made or refreshed first; 0 without a GL context.
    virtual uint32_t GpuTexture() const;

protected:
    /// Render textures have no pixels in memory.
    Texture(int width, int height, bool noPixels);
    void ApplySampler(uint32_t target) const;

    int _width = 0;
    int _height = 0;
    Format _format = Format::RGBA32;
    bool _mipmaps = true;
    std::vector<uint8_t> _pixels;
    uint32_t _version = 1;
    mutable GpuName _gpu;
    mutable int _gpuWidth = 0, _gpuHeight = 0;
    mutable bool _dirtyAll = true;
    mutable int _dirtyX0 = 0, _dirtyY0 = 0, _dirtyX1 = 0, _dirtyY1 = 0;  ///< pending block, empty when x0 >= x1
    mutable FilterMode _appliedFilter = FilterMode::Bilinear;
    mutable WrapMode _appliedWrap = WrapMode::Repeat;
    mutable bool _samplerSet = false;

private:
    void MarkDirty(int x0, int y0, int x1, int y1);
};

} // namespace engine
