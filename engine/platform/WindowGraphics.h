#pragma once
#include <string>

#include "engine/platform/PixelImage.h"

namespace engine {

/// What a window asks of the renderer that draws into its GL context. The window owns the
/// context (SDL); the renderer owns every GL object in it, the finished frame among them.
class WindowGraphics {
public:
    virtual ~WindowGraphics() = default;
    /// The context is current. False, with `error` set, when the renderer cannot use it.
    virtual bool OnContextCreated(std::string& error) = 0;
    /// The context is about to go: release what lives in it.
    virtual void OnContextDestroyed() = 0;
    /// Draws the finished frame onto the window's default framebuffer of `width` x `height` pixels.
    virtual void PresentFrame(int width, int height) = 0;
    /// The finished frame (rows bottom-up); empty before the first.
    virtual PixelImage ReadFrame() = 0;
};

} // namespace engine
