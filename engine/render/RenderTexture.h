#pragma once
#include <cstdint>

#include "engine/render/Texture.h"

namespace engine {

struct PixelImage;

/// An image a camera draws into (Camera::targetTexture) and materials can sample, like any
/// texture. Its GPU objects are made by Create, or on first use; without a GL context it only
/// holds its size. Shared between a camera and the materials that show it, so it is held as
/// std::shared_ptr<RenderTexture>; resizing keeps the same object, and materials stay connected.
class RenderTexture final : public Texture {
public:
    /// `depthBits` 0 makes no depth buffer; `antiAliasing` is the sample count (1, 2 or 4).
    RenderTexture(int width, int height, int depthBits = 24, int antiAliasing = 1);
    ~RenderTexture() override;

    /// Bits of the depth buffer (0: none, else 24).
    int depth() const { return _depthBits; }
    /// Multisample count, 1 when not antialiased.
    int antiAliasing() const { return _samples; }
    /// Changes the size; takes effect at the next Create (Release first when already created).
    void SetSize(int width, int height);
    void SetAntiAliasing(int samples);

    /// Makes the GPU objects now. False without a GL context or when the GPU refuses.
    bool Create();
    /// Frees the GPU objects; the next use creates them again.
    void Release();
    bool IsCreated() const { return _fbo.live(); }

    /// Reads the pixels back (rows bottom-up); empty without a context.
    PixelImage ReadPixels() const;

    // ---- GPU side (the render module) ----
    /// The colour texture, resolved from the multisampled image first when needed.
    uint32_t GpuTexture() const override;
    /// The framebuffer to draw into (the multisampled one when antialiased), made on demand; 0
    /// without a context.
    uint32_t Framebuffer() const;
    /// The single-sample framebuffer holding the colour texture (after ResolveAntiAliasing).
    uint32_t ResolvedFramebuffer() const;
    /// Tells the texture it was drawn into, so the next sample resolves the samples first.
    void MarkRendered() const { _needsResolve = _samples > 1; }
    /// Resolves the multisampled image into the colour texture.
    void ResolveAntiAliasing() const;

private:
    bool EnsureCreated() const;
    void DeleteGpu() const;

    int _depthBits;
    int _samples;
    mutable GpuName _fbo;                 ///< single-sample framebuffer with the colour texture
    mutable uint32_t _depthBuffer = 0;    ///< depth renderbuffer of _fbo
    mutable uint32_t _msaaFbo = 0;        ///< multisampled framebuffer (antiAliasing > 1)
    mutable uint32_t _msaaColor = 0, _msaaDepth = 0;
    mutable bool _needsResolve = false;
    mutable bool _failed = false;
};

} // namespace engine
