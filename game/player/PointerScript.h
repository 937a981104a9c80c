#pragma once
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class Camera;
}

/// A finger played back frame by frame through the engine's pointer state, as a player's touch
/// would arrive: press at a screen point, drag along points, hold, release. Each frame of the
/// script is fed before the frame it belongs to, so the UI event system delivers it to the game
/// exactly like a real touch. Used by the autoplay bot and by the level solutions.
class PointerScript {
public:
    /// One frame of the finger: where it is (pixels, origin bottom-left) and whether it touches.
    struct Frame {
        engine::Vector2 position;
        bool down = false;
    };

    /// Presses at `screen` for one frame.
    PointerScript& Press(engine::Vector2 screen);
    /// Moves the pressed (or hovering) finger in a straight line to `screen` over `frames` frames.
    PointerScript& DragTo(engine::Vector2 screen, int frames);
    /// Keeps the finger where it is, as it is, for `frames` frames.
    PointerScript& Hold(int frames);
    /// Lifts the finger where it is.
    PointerScript& Release();

    /// The same script with world points on the play plane: each is turned into the screen point
    /// the camera shows it at.
    PointerScript& PressAt(const engine::Camera& camera, engine::Vector3 world);
    PointerScript& DragToWorld(const engine::Camera& camera, engine::Vector3 world, int frames);

    /// Feeds the next frame into the pointer state. False (and nothing fed) once all are played.
    bool FeedNext();
    /// Frames played so far, and in all.
    int played() const { return _next; }
    int size() const { return int(_frames.size()); }
    bool finished() const { return _next >= int(_frames.size()); }
    const std::vector<Frame>& frames() const { return _frames; }

private:
    Frame Last() const { return _frames.empty() ? Frame{} : _frames.back(); }

    std::vector<Frame> _frames;
    int _next = 0;
};
