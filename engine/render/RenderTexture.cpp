/*
 * Gives a texture that can be drawn into, with its GL objects made on first use. EnsureCreated
 * builds them and rebuilds them when the size has changed or they are no longer live; the methods
 * that hand out a framebuffer or texture go through it. A multisampled target has two
 * framebuffers: drawing goes to the multisampled one, and ResolveAntiAliasing copies its colour
 * into the texture before that is sampled or read. The const methods change GL state and cached
 * members, so they need the GL context like any other GL call.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/platform/PixelImage.h"

namespace engine {

namespace {
// Rounds down to a supported count: 3 gives 2, 8 gives 4, and 0 or less gives 1.
int ValidSamples(int samples) {
    if (samples >= 4) return 4;
    if (samples >= 2) return 2;
    return 1;
}
} // namespace

// Any positive depthBits becomes 24, so 16 also gives 24; zero or less means no depth buffer.
// Clamping stops samples at one edge from picking up the opposite edge.
RenderTexture::RenderTexture(int width, int height, int depthBits, int antiAliasing)
    : Texture(width, height, true), _depthBits(depthBits > 0 ? 24 : 0), _samples(ValidSamples(antiAliasing)) {
    wrapMode = WrapMode::Clamp;
}

RenderTexture::~RenderTexture() { DeleteGpu(); }

// Records the size only; the size check in EnsureCreated replaces the GL objects at the next use.
// After a failed creation, Release is needed as well before another try.
void RenderTexture::SetSize(int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    ++_version;
}

void RenderTexture::SetAntiAliasing(int samples) {
    int valid = ValidSamples(samples);
    if (valid == _samples) return;
    // EnsureCreated compares the size but not the sample count, so the old objects must go here or
    // they would stay in use.
    Release();
    _samples = valid;
}

bool RenderTexture::Create() { return EnsureCreated(); }

void RenderTexture::Release() {
    DeleteGpu();
    // Lets EnsureCreated try again after a failure.
    _failed = false;
}

void RenderTexture::DeleteGpu() const {
    // _fbo stands for the whole set, as it is made together with the others. When it is no longer
    // live, the names are forgotten without being deleted.
    if (_fbo.live()) {
        glDeleteFramebuffers(1, &_fbo.id);
        if (_depthBuffer) glDeleteRenderbuffers(1, &_depthBuffer);
        if (_msaaFbo) glDeleteFramebuffers(1, &_msaaFbo);
        if (_msaaColor) glDeleteRenderbuffers(1, &_msaaColor);
        if (_msaaDepth) glDeleteRenderbuffers(1, &_msaaDepth);
        if (_gpu.live()) glDeleteTextures(1, &_gpu.id);
    }
    _fbo = {};
    _gpu = {};
    _depthBuffer = _msaaFbo = _msaaColor = _msaaDepth = 0;
    _needsResolve = false;
}

bool RenderTexture::EnsureCreated() const {
    if (!GraphicsDevice::available()) return false;
    if (_fbo.live() && _gpuWidth == _width && _gpuHeight == _height) return true;
    // One failure is remembered, so a target used every frame does not retry and log the same
    // error each time.
    if (_failed) return false;
    DeleteGpu();
    // Making a target must not disturb the framebuffers the caller has bound.
    GLint previousDraw = 0, previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    const uint32_t generation = GraphicsDevice::generation();
    const int samples = std::min(_samples, GraphicsDevice::maxSamples());

    glGenTextures(1, &_gpu.id);
    _gpu.generation = generation;
    glBindTexture(GL_TEXTURE_2D, _gpu.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // A new texture object starts with GL's default sampling, so the sampler settings have to be
    // applied afresh.
    _samplerSet = false;
    ApplySampler(GL_TEXTURE_2D);

    glGenFramebuffers(1, &_fbo.id);
    _fbo.generation = generation;
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo.id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _gpu.id, 0);
    // With multisampling, depth testing happens in the second framebuffer, so this one needs no
    // depth buffer of its own.
    if (_depthBits > 0 && samples <= 1) {
        glGenRenderbuffers(1, &_depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthBuffer);
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // Multisampled storage lives in renderbuffers, which shaders cannot sample; the texture made
    // above receives the resolved colour.
    if (complete && samples > 1) {
        glGenFramebuffers(1, &_msaaFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _msaaFbo);
        glGenRenderbuffers(1, &_msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, _msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, _width, _height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaaColor);
        if (_depthBits > 0) {
            glGenRenderbuffers(1, &_msaaDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, _msaaDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, _width, _height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _msaaDepth);
        }
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previousDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    _gpuWidth = _width;
    _gpuHeight = _height;
    if (!complete) {
        Log::Error("[RenderTexture] cannot make a " + std::to_string(_width) + "x" + std::to_string(_height) +
                   " render target \"" + name + "\"");
        // Also frees the objects already made before the check failed. It must come before _failed
        // is set, and _failed then holds until Release.
        DeleteGpu();
        _failed = true;
        return false;
    }
    return true;
}

// The framebuffer to draw into: the multisampled one when it exists, otherwise the texture's own.
// 0 means the target could not be made.
uint32_t RenderTexture::Framebuffer() const {
    if (!EnsureCreated()) return 0;
    return _msaaFbo ? _msaaFbo : _fbo.id;
}

// The texture's own framebuffer. It does not resolve by itself, so call ResolveAntiAliasing first
// for current pixels.
uint32_t RenderTexture::ResolvedFramebuffer() const {
    if (!EnsureCreated()) return 0;
    return _fbo.id;
}

void RenderTexture::ResolveAntiAliasing() const {
    if (!_needsResolve || !EnsureCreated() || !_msaaFbo) return;
    // A texture may be sampled in the middle of a pass, so the caller's framebuffer bindings are
    // saved here and restored after the copy.
    GLint previousDraw = 0, previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _fbo.id);
    // Source and destination sizes are equal, as a multisample resolve requires. Depth is not
    // copied.
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previousDraw));
    _needsResolve = false;
}

uint32_t RenderTexture::GpuTexture() const {
    if (!EnsureCreated()) return 0;
    ResolveAntiAliasing();
    // The filter and wrap modes are plain fields that may change at any time, so they are compared
    // with the applied ones at each use.
    if (!_samplerSet || _appliedFilter != filterMode || _appliedWrap != wrapMode) {
        glBindTexture(GL_TEXTURE_2D, _gpu.id);
        ApplySampler(GL_TEXTURE_2D);
    }
    return _gpu.id;
}

PixelImage RenderTexture::ReadPixels() const {
    if (!EnsureCreated()) return {};
    // The frame is read only once every draw into it has finished. The threaded software
    // rasteriser has been seen to hand back a frame without its last passes (the UI overlay)
    // when the machine is busy, although the read should have waited for them.
    glFinish();
    ResolveAntiAliasing();
    PixelImage image(_width, _height);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    // Reads the resolved framebuffer, since glReadPixels fails on a multisampled one. Rows arrive
    // bottom first.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo.id);
    // A pixel takes 4 bytes, so rows always meet this alignment without padding: 3 pixels make 12
    // bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    return image;
}

} // namespace engine
