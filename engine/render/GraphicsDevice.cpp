/*
 * Keeps the state of the one GL context: whether it exists, its limits, its generation and the
 * frame image. The window's created and destroyed calls switch this state on and off, and
 * EnsureFrameTarget makes the image only in between. The GL error helpers are here too.
 */
#include "engine/render/GraphicsDevice.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {
struct DeviceState {
    bool available = false;
    uint32_t generation = 0;
    std::string rendererName;
    int maxSamples = 1;
    std::unique_ptr<RenderTexture> frame;
};

// Never destroyed: windows and GPU objects may outlive other statics at exit.
DeviceState& State() {
    static DeviceState* state = new DeviceState();
    return *state;
}
} // namespace

bool GraphicsDevice::available() { return State().available; }
uint32_t GraphicsDevice::generation() { return State().generation; }
const std::string& GraphicsDevice::rendererName() { return State().rendererName; }
int GraphicsDevice::maxSamples() { return State().maxSamples; }

void GraphicsDevice::Finish() {
    if (State().available) glFinish();
}

RenderTexture* GraphicsDevice::EnsureFrameTarget(int width, int height) {
    DeviceState& s = State();
    if (!s.available) return nullptr;
    // A minimized window can report size 0, which no texture can have, so each side is at least 1.
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    if (!s.frame) {
        s.frame = std::make_unique<RenderTexture>(width, height, 24, 1);
        s.frame->name = "Frame";
    }
    if (s.frame->width() != width || s.frame->height() != height) {
        // The old GPU storage has to go before the new size is set; Create below then makes
        // storage that fits.
        s.frame->Release();
        s.frame->SetSize(width, height);
    }
    s.frame->Create();
    return s.frame.get();
}

RenderTexture* GraphicsDevice::frameTarget() { return State().frame.get(); }

void GraphicsDevice::OnContextCreated() {
    DeviceState& s = State();
    s.available = true;
    // Not reset when a context goes away, so a GpuName from a closed window does not match the
    // next context, even if GL hands out the same id again.
    ++s.generation;
    const GLubyte* renderer = glGetString(GL_RENDERER);
    s.rendererName = renderer ? reinterpret_cast<const char*>(renderer) : "";
    GLint samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    s.maxSamples = samples > 0 ? samples : 1;
}

void GraphicsDevice::OnContextDestroyed() {
    DeviceState& s = State();
    // Released first, while the context still exists and available() is still true, because
    // GpuName::live() depends on it.
    s.frame.reset();
    s.available = false;
    s.rendererName.clear();
    s.maxSamples = 1;
}

namespace gl {

std::string ErrorName(GLenum error) {
    switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "GL error " + std::to_string(error);
    }
}

bool CheckErrors(const char* where) {
    bool clean = true;
    // glGetError returns one recorded error per call and clears it, so read until none is left;
    // otherwise an old error would be blamed on a later check.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        Log::Error(std::string("[Render] ") + where + ": " + ErrorName(e));
        clean = false;
    }
    return clean;
}

} // namespace gl

} // namespace engine
