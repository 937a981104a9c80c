#pragma once
#include "engine/core/Vector2.h"

namespace engine {

class UiDrawList;

/// Hands the canvas draw list to the renderer's screen-space quad batch. The only place the
/// canvas touches the GPU side.
class CanvasDraw {
public:
    /// Whether there is a GL context to draw into.
    static bool Available();
    /// Draws the list over the current frame, `screenSize` in pixels.
    static void Draw(const UiDrawList& list, Vector2 screenSize);
};

} // namespace engine
