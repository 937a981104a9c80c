#include "engine/app/WindowHost.h"

#include "engine/app/AppOptions.h"
#include "engine/platform/Window.h"
#include "engine/render/FramePresenter.h"

namespace engine {

std::unique_ptr<FrameHost> OpenWindowHost(const AppOptions& options) {
    WindowOptions window;
    window.offscreen = options.offscreen;
    window.screenshot = options.screenshot;
    window.graphics = &FramePresenter::instance();
    return Window::Open(window);
}

} // namespace engine
