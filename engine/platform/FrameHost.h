#pragma once
#include "engine/core/Vector2.h"

namespace engine {

/// What the main loop needs from the window system: events at the start of a frame, a present at
/// its end, and the screen. Window is the windowed host (engine/app's OpenWindowHost makes it
/// for the Application); headless runs use HeadlessHost.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    /// Handles pending OS events (input goes to the pointer state). False when the user asked to quit.
    virtual bool PumpEvents() = 0;
    /// Shows the frame just rendered.
    virtual void Present() = 0;
    /// Drawable size in pixels.
    virtual Vector2 screenSize() const = 0;
    /// Dots per inch of the screen.
    virtual float dpi() const = 0;
};

/// A host with no window: a fixed screen size (a portrait phone by default), no events, nothing
/// to present.
class HeadlessHost final : public FrameHost {
public:
    explicit HeadlessHost(Vector2 screenSize = {1080, 1920}, float dpi = 440) : _size(screenSize), _dpi(dpi) {}

    bool PumpEvents() override { return !_quitRequested; }
    void Present() override { ++_presentCount; }
    Vector2 screenSize() const override { return _size; }
    float dpi() const override { return _dpi; }

    void SetScreen(Vector2 size, float dpi) { _size = size; _dpi = dpi; }
    /// Makes the next PumpEvents report a quit, as closing a window would.
    void RequestQuit() { _quitRequested = true; }
    /// Frames presented so far.
    int presentCount() const { return _presentCount; }

private:
    Vector2 _size;
    float _dpi;
    int _presentCount = 0;
    bool _quitRequested = false;
};

} // namespace engine
