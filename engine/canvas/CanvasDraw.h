#pragma once

namespace engine {

class UiBatch;
class UiDrawList;

/// Hands the canvas draw list to the renderer's screen-space quad batch: the only place the
/// canvas meets the GPU side.
class CanvasDraw {
public:
    /// Whether there is a GL context to draw into.
    static bool Available();
    /// Adds every quad of `list` to `batch`, in order.
    static void Submit(const UiDrawList& list, UiBatch& batch);
};

} // namespace engine
