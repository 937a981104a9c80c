/*
 * Translates the run's options into window options, attaches the shared FramePresenter as the
 * graphics side and opens the window.
 */
#include "engine/app/WindowHost.h"

#include "engine/app/AppOptions.h"
#include "engine/platform/Window.h"
#include "engine/render/FramePresenter.h"

namespace engine {

std::unique_ptr<FrameHost> OpenWindowHost(const AppOptions& options) {
    WindowOptions window;
    window.offscreen = options.offscreen;
    window.gles = options.gles;
    // A size counts only when both dimensions are positive; otherwise WindowOptions keeps its own
    // defaults.
    if (options.width > 0 && options.height > 0) {
        window.width = options.width;
        window.height = options.height;
    }
    window.screenshot = options.screenshot;
    window.graphics = &FramePresenter::instance();
    return Window::Open(window);
}

} // namespace engine
