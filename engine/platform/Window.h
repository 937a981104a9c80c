#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/FrameHost.h"

namespace engine {

class WindowGraphics;
struct PixelImage;

/// How to open the game window.
struct WindowOptions {
    std::string title = "Ragdoll";
    int width = 540;                     ///< window size in screen points (a portrait phone)
    int height = 960;
    bool offscreen = false;              ///< no window: SDL's offscreen driver renders through EGL
    bool resizable = true;
    bool highDpi = true;                 ///< draw at the display's full pixel density
    bool vsync = true;
    bool gles = false;                   ///< OpenGL ES 3.0 (EGL) instead of desktop GL 3.3 core
    std::filesystem::path screenshot;    ///< when set, the last frame is written here as PNG on close
    /// The renderer that draws into the window's context (the render module's FramePresenter);
    /// without one the window opens a context but shows and reads back nothing. Not owned.
    WindowGraphics* graphics = nullptr;
};

/// The game window and its GL context (SDL2): polls OS events into Input, presents each frame
/// through its WindowGraphics, rumbles game controllers, and writes the last frame as a
/// screenshot. With `offscreen` there is no window and nothing on screen, but everything is
/// rendered the same (tests, screenshots). The Application makes one through the host factory
/// of engine/app (OpenWindowHost); a run without a display fails to open one and says how to run
/// headless.
class Window final : public FrameHost {
public:
    /// Opens a window with a GL 3.3 core context (or OpenGL ES 3.0 with `gles`); null (with one logged error saying why) when
    /// there is no display or no such GL.
    static std::unique_ptr<Window> Open(const WindowOptions& options = {});
    /// The window open now, or null.
    static Window* current();
    ~Window() override;

    bool PumpEvents() override;
    void Present() override;
    /// Drawable size in pixels (larger than the window on high-dpi displays).
    Vector2 screenSize() const override;
    float dpi() const override;

    bool offscreen() const;
    /// Resizes the window (points); an offscreen window takes the size in pixels.
    void SetSize(int width, int height);
    /// The last frame composed (rows bottom-up); empty before the first.
    PixelImage ReadPixels() const;
    /// Writes the last frame as PNG; false (logged) when it cannot.
    bool SaveScreenshot(const std::filesystem::path& path) const;
    /// Rumbles every open game controller; false when there is none.
    bool Rumble(float lowFrequency, float highFrequency, float seconds);
    int controllerCount() const;

private:
    struct Impl;
    Window();
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
