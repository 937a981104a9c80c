#pragma once
#include <functional>
#include <utility>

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

    /// Safe-area insets in pixels (left, top, right, bottom): the part of the screen a notch,
    /// rounded corners or a home bar leave free. None on a desktop; --safe-area sets them.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    Insets safeArea() const { return _safeArea; }
    void SetSafeArea(Insets insets) { _safeArea = insets; }

    /// Where the app's lifecycle reaches the game: true when it goes to the background (or the
    /// window is minimised), false when it is back. The Application listens.
    void SetLifecycleHandler(std::function<void(bool paused)> handler) { _lifecycle = std::move(handler); }
    /// The entry point the OS events use (and tests): tells the listener once per change.
    void OnAppLifecycle(bool paused) {
        if (paused == _paused) return;
        _paused = paused;
        if (_lifecycle) _lifecycle(paused);
    }
    bool paused() const { return _paused; }

private:
    std::function<void(bool)> _lifecycle;
    Insets _safeArea;
    bool _paused = false;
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
