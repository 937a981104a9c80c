/*
 * Connects the window's context events to GraphicsDevice and shows the finished frame. The context
 * must be accepted in OnContextCreated before there is a frame target to present or read; until
 * then presenting clears the window to black and reading gives an empty image.
 */
#include "engine/render/FramePresenter.h"

#include "engine/render/Gl.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"

namespace engine {

FramePresenter& FramePresenter::instance() {
    // Never destroyed: a window may close after other statics at exit.
    static FramePresenter* presenter = new FramePresenter();
    return *presenter;
}

bool FramePresenter::OnContextCreated(std::string& error) {
    // Versions are major times 10 plus minor, so 3.2 reads as 32 and is refused. Returning here
    // leaves GraphicsDevice unavailable.
    if (epoxy_gl_version() < 33 && epoxy_is_desktop_gl()) {
        error = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) +
                " is too old; the renderer needs 3.3";
        return false;
    }
    GraphicsDevice::OnContextCreated();
    return true;
}

void FramePresenter::OnContextDestroyed() { GraphicsDevice::OnContextDestroyed(); }

void FramePresenter::PresentFrame(int width, int height) {
    RenderTexture* frame = GraphicsDevice::frameTarget();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    if (frame && frame->IsCreated()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame->ResolvedFramebuffer());
        // Equal sizes copy pixel for pixel; otherwise the image is stretched to the window with
        // linear filtering.
        glBlitFramebuffer(0, 0, frame->width(), frame->height(), 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          frame->width() == width && frame->height() == height ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    } else {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

PixelImage FramePresenter::ReadFrame() {
    RenderTexture* frame = GraphicsDevice::frameTarget();
    return frame ? frame->ReadPixels() : PixelImage{};
}

} // namespace engine
