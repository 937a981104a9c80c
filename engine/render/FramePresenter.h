#pragma once
#include "engine/platform/WindowGraphics.h"

namespace engine {

/// The render module's side of a window: sets up the GraphicsDevice in the window's context,
/// blits the frame target to the window, and reads it back for screenshots. Pass
/// `&FramePresenter::instance()` as WindowOptions::graphics.
class FramePresenter final : public WindowGraphics {
public:
    /// The one presenter (the game has one window).
    static FramePresenter& instance();

    bool OnContextCreated(std::string& error) override;
    void OnContextDestroyed() override;
    void PresentFrame(int width, int height) override;
    PixelImage ReadFrame() override;
};

} // namespace engine
