#pragma once
#include "engine/render/FramePass.h"

namespace engine {

/// Copies the screen image (scaled or multisampled) onto the frame; nothing when they are one.
class ScreenBlitPass final : public FramePass {
public:
    void Execute(FrameContext& frame) override;
};

/// Draws the overlay (UiBatch quads: the canvas, debug views) over the whole frame.
class OverlayPass final : public FramePass {
public:
    void Execute(FrameContext& frame) override;
};

} // namespace engine
